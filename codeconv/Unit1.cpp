/*
 * Builds a fixed-size window of three tabs and keeps its output fields up to date by polling.
 * Clicks on the two pictures change the stored state and repaint at once, while the output fields
 * and the memo follow at the next 100 ms tick, which reads the controls afresh and handles just
 * the page in front. The constructor creates the pages in a set order, because the place of a
 * component in the list and the index of a tab are used as numbers later. The context menus export
 * the same state to the clipboard as C text or codes.
 */
#include "Unit1.h"

#include "codes/DigitGlyphs.h"
#include "codes/HexText.h"
#include "codes/PortBits.h"
#include "desktop/Menus.h"
#include "desktop/ScreenPlacement.h"

#include "controls/BitmapPicture.h"
#include "controls/LabeledEdit.h"
#include "controls/PictureAccessibility.h"
#include "controls/RadioGroup.h"
#include "controls/RichEdit.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

namespace codeconv {

using displaytools::AddMenuItem;
using displaytools::CopyText;

namespace {

// An item's index equals the bit number it shows, so the index found by SelectedItem serves
// directly as the bit number.
const QStringList kPortItems{"0", "1", "2", "3", "4", "5", "6", "7"};

// ComboBox1's entry in the component list, after PageControl1, TabSheet1, Image1, Label1 and
// RadioGroup1; the other seven boxes follow it, up to ComboBox8 at entry 12.
constexpr int kFirstPortBoxEntry = 5;

// Horizontal place of a port box; top 40 and height 21 are shared. The columns are 35 pixels
// apart: the second box, at 342 = 132 + 6 * 35, stands in the seventh column, under "g".
struct BoxPlace {
    int left;
    int width;
};

// ComboBox1..ComboBox8: one box per segment flag, laid out under the letters a..g and ".";
// each starts on the bit numbered as its letter, a on 0 up to the dot on 7.
constexpr BoxPlace kBoxPlaces[8] = {
    {132, 32}, {342, 32}, {237, 32}, {307, 32}, {167, 32}, {272, 32}, {202, 32}, {377, 33},
};

// The usual letter of the segment of each flag, as Label1 shows them over the boxes.
QString SegmentName(int flag) {
    // Letters count from a = 0, so letter 3 gives u'a' + 3 = "d"; 7 is the dot, which has no
    // letter and gets a word instead.
    const int letter = displaytools::LetterOfFlag(flag);
    return letter == 7 ? QStringLiteral("Точка")
                       : QStringLiteral("Сегмент %1").arg(QChar(u'a' + letter));
}

// Shown as plain text, so the leading spaces centre the two headings and long words are split by
// hand to suit the width of the help box. The empty last entry makes the joined text end with a
// line feed.
const QStringList kHelpLines{
    QStringLiteral("                Семисегментный индикатор."),
    QStringLiteral("1) Задайте номер порта для каждого сегмента."),
    QStringLiteral("2) Установите систему исчисления."),
    QStringLiteral("3) Кликая на сегменты задайте нужный символ."),
    QString(),
    QStringLiteral("                   ЖК (HD44780) индикатор."),
    QStringLiteral("1) Выберите количество символов в строке."),
    QStringLiteral("2) В окне \"Набор символов ЖКИ\" введите необ-"),
    QStringLiteral("ходимые слова или буквы."),
    QStringLiteral("3) Если нужно кликните на дополнительный сим-"),
    QStringLiteral("вол. Внизу в окне появится его код."),
    QString(),
};

// Qt takes the first family in the list that is installed. The size is in pixels, like the fixed
// geometry of the controls, so it does not grow with the screen's DPI as a point size would.
QFont MakeFont(const QStringList& families, int pixelSize, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QFont SansFont(bool bold) {
    return MakeFont(
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")},
        11, bold);
}

QFont SerifFont() {
    return MakeFont({QStringLiteral("Liberation Serif"), QStringLiteral("Times New Roman"),
                     QStringLiteral("DejaVu Serif")},
                    27, true);
}

QComboBox* MakeComboBox(const QStringList& items, int selected, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    // Typed text only selects a matching item; it never becomes one.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    // Also puts the item's text into the edit field, so SelectedItem, which goes by the text,
    // finds this item from the start.
    box->setCurrentIndex(selected);
    return box;
}

QLabel* MakeLabel(const QString& text, const QRect& geometry, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

void SetTextIfDifferent(QLineEdit* edit, const QString& text) {
    // Leaving an equal text alone keeps the user's selection in the field.
    if (edit->text() != text) {
        edit->setText(text);
    }
}

// The state that clearing and writing a field leaves behind. A field already in it would
// only be repainted by a rewrite, at every tick.
bool IsFreshlyWritten(const QLineEdit* edit, const QString& text) {
    return edit->text() == text && !edit->hasSelectedText() &&
           edit->cursorPosition() == text.size() && !edit->isModified() &&
           !edit->isUndoAvailable() && !edit->isRedoAvailable();
}

// Unlike SetTextIfDifferent, this also resets a field whose text is right but which has a
// selection, a moved cursor or an undo history. A field that is already in the fresh state is
// skipped.
void RewriteText(QLineEdit* edit, const QString& text) {
    if (!IsFreshlyWritten(edit, text)) {
        edit->clear();
        edit->setText(text);
    }
}

// Latin-1 maps one byte to one character, and the size is passed on, so the text need not end in a
// null.
QString ToQString(const std::string& ascii) {
    return QString::fromLatin1(ascii.data(), static_cast<qsizetype>(ascii.size()));
}

// Menu texts of the glyphs, in the core's order.
const QStringList kGlyphNames{
    "0", "1", "2", "3", "4", "5", "6", "7", "8",
    "9", "A", "b", "C", "d", "E", "F", "-", QStringLiteral("Пусто"),
};

const QString kCopyCathodeTable = QStringLiteral("Копировать таблицу 0–F (общ. катод)");
const QString kCopyAnodeTable = QStringLiteral("Копировать таблицу 0–F (общ. анод)");

void NameComboBox(QComboBox* box, const QString& name) {
    box->setAccessibleName(name);
    box->setAccessibleDescription(name);
}

} // namespace

int SelectedItem(const QComboBox* box) {
    // Goes by the text and not by currentIndex(), so a typed "3" counts before Enter is pressed.
    // The match is exact and case-sensitive; text that equals no item, such as "9" in a port box,
    // gives -1.
    return box->findText(box->currentText());
}

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Конвертор"));
    // CustomizeWindowHint turns off the default title-bar set, so just the listed hints apply; the
    // maximize button is left out because the size is fixed.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(SansFont(false));
    setFixedSize(425, 225);
    move(275, 166);
    displaytools::KeepOnScreen(this);
    InstallPictureAccessibility();

    // The order matters. The page control must exist before AddPage puts tabs into it, and the
    // control pointers have no initial value, so tab order, names and menus can be set up only
    // after the pages have assigned them.
    CreatePageControl();
    CreateSegmentPage();
    CreateLcdPage();
    CreateHelpPage();
    CreateTimer();

    SetTabOrder();
    SetAccessibleNames();
    CreateContextMenus();
}

void TForm1::CreateTimer() {
    // Does nothing: it stands where the window's description has its visual-style manifest
    // component, whose work the manifest embedded on Windows does. It comes after the
    // port-number boxes, so their entries 5 to 12 do not depend on it.
    XPManifest1 = new QObject(this);
    Add(XPManifest1, QStringLiteral("XPManifest1"));
    Timer1 = new QTimer(this);
    Add(Timer1, QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    // Started in the constructor, but the timeout is delivered by the event loop, so the first
    // tick finds the window fully built.
    Timer1->start();
}

// The order of the calls fixes a component's entry number, which SelectedBits relies on. The list
// does not own its entries; the Qt parents delete them.
void TForm1::Add(QObject* component, const QString& name) {
    component->setObjectName(name);
    m_components.append(component);
}

QWidget* TForm1::AddPage(const QString& name, const QString& caption) {
    // Created without a parent, since addTab() takes ownership. The order of AddPage calls gives
    // the tab indexes 0, 1 and 2 that Timer1Timer compares with.
    auto* page = new QWidget;
    Add(page, name);
    PageControl1->addTab(page, caption);
    return page;
}

// The caption has a rectangle of its own, placed by the caller. In the calls here it ends 3 pixels
// above the field: 88 + 13 = 101 against a field top of 104.
LabeledEdit* TForm1::AddLabeledEdit(const QString& name, const QString& caption,
                                    const QRect& labelGeometry, const QRect& geometry,
                                    QWidget* page) {
    auto* edit = new LabeledEdit(caption, labelGeometry, page);
    Add(edit, name);
    edit->setNames(name);
    edit->setGeometry(geometry);
    return edit;
}

void TForm1::CreatePageControl() {
    PageControl1 = new QTabWidget(this);
    Add(PageControl1, QStringLiteral("PageControl1"));
    PageControl1->setGeometry(0, 0, 425, 225);
    PageControl1->setFont(SansFont(true));
}

void TForm1::CreateSegmentPage() {
    TabSheet1 = AddPage(QStringLiteral("TabSheet1"), QStringLiteral("Семисегментный индикатор"));

    Image1 = new BitmapPicture(TabSheet1);
    Add(Image1, QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, kDigitWidth, kDigitHeight);
    connect(Image1, &BitmapPicture::clicked, this, &TForm1::Image1Click);

    Label1 = MakeLabel(QStringLiteral("a   b   c   d    e    f    g    ."), {132, 0, 272, 31},
                       TabSheet1);
    Add(Label1, QStringLiteral("Label1"));
    Label1->setFont(SerifFont());
    QPalette green = Label1->palette();
    green.setColor(QPalette::WindowText, QColor(0, 128, 0));
    Label1->setPalette(green);

    RadioGroup1 = new RadioGroup(
        QStringLiteral("Система исчисления"),
        {QStringLiteral("Двоичная"), QStringLiteral("Десятичная"), QStringLiteral("Шестнад-чная")},
        TabSheet1);
    Add(RadioGroup1, QStringLiteral("RadioGroup1"));
    RadioGroup1->nameItems();
    RadioGroup1->setGeometry(144, 88, 141, 97);
    // The indexes 0, 1 and 2 stand for binary, decimal and hexadecimal, in the order of the
    // captions above; RefreshSegmentPage switches on them.
    RadioGroup1->setItemIndex(0);

    // Must follow RadioGroup1 directly: a component added between the two would shift the boxes
    // away from entry kFirstPortBoxEntry.
    CreatePortBoxes();

    LabeledEdit1 = AddLabeledEdit(QStringLiteral("LabeledEdit1"), QStringLiteral("Общ. катод"),
                                  {321, 88, 69, 13}, {321, 104, 64, 21}, TabSheet1);
    LabeledEdit2 = AddLabeledEdit(QStringLiteral("LabeledEdit2"), QStringLiteral("Общ. анод"),
                                  {321, 144, 63, 13}, {321, 160, 63, 21}, TabSheet1);
}

void TForm1::CreatePortBoxes() {
    for (int i = 0; i < 8; ++i) {
        const BoxPlace& place = kBoxPlaces[i];
        // The box index is the segment flag, while the selected item is the letter's number. The
        // eight boxes thus start on eight different bits; the one under "g" starts on bit 6.
        ComboBox[i] = MakeComboBox(kPortItems, displaytools::LetterOfFlag(i), TabSheet1);
        Add(ComboBox[i], QStringLiteral("ComboBox%1").arg(i + 1));
        ComboBox[i]->setGeometry(place.left, 40, place.width, 21);
        ComboBox[i]->setToolTip(QStringLiteral("Номер порта"));
    }
}

void TForm1::CreateLcdPage() {
    TabSheet2 = AddPage(QStringLiteral("TabSheet2"), QStringLiteral("ЖК (HD44780) индикатор"));

    Label2 = MakeLabel(QStringLiteral("Символов"), {208, 8, 60, 13}, TabSheet2);
    Add(Label2, QStringLiteral("Label2"));

    // In this format setPixel() takes a colour value, as the picker drawing passes it; in an
    // indexed format the same argument would be a palette index. The frame also needs red, so
    // black and white would not do.
    Image2 = new BitmapPicture(TabSheet2, QImage::Format_RGB888);
    Add(Image2, QStringLiteral("Image2"));
    Image2->setGeometry(294, 38, kPickerWidth, kPickerHeight);
    connect(Image2, &BitmapPicture::clicked, this, &TForm1::Image2Click);
    // Drawn at construction, whereas the digit on the first page waits for the window's first
    // activation.
    DrawPickerPicture();

    Label3 = MakeLabel(QStringLiteral("Дополнительные"), {299, 8, 103, 13}, TabSheet2);
    Add(Label3, QStringLiteral("Label3"));
    Label4 = MakeLabel(QStringLiteral("символы"), {324, 20, 54, 13}, TabSheet2);
    Add(Label4, QStringLiteral("Label4"));

    Memo1 = new QPlainTextEdit(TabSheet2);
    Add(Memo1, QStringLiteral("Memo1"));
    Memo1->setGeometry(4, 60, 277, 129);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the next control instead of typing a tab character into the memo.
    Memo1->setTabChangesFocus(true);

    ComboBox9 = MakeComboBox({"8", "12", "16", "20", "24", "40"}, 0, TabSheet2);
    Add(ComboBox9, QStringLiteral("ComboBox9"));
    ComboBox9->setGeometry(200, 24, 81, 21);

    Edit1 = new QLineEdit(TabSheet2);
    Add(Edit1, QStringLiteral("Edit1"));
    Edit1->setGeometry(329, 168, 44, 21);

    LabeledEdit3 =
        AddLabeledEdit(QStringLiteral("LabeledEdit3"), QStringLiteral("Набор символов ЖКИ"),
                       {4, 8, 133, 13}, {4, 24, 181, 21}, TabSheet2);
}

void TForm1::CreateHelpPage() {
    TabSheet3 = AddPage(QStringLiteral("TabSheet3"), QStringLiteral(" Справка  "));

    RichEdit1 = new RichEdit(TabSheet3);
    Add(RichEdit1, QStringLiteral("RichEdit1"));
    RichEdit1->setGeometry(55, 10, 302, 176);
    RichEdit1->setAcceptRichText(false);
    RichEdit1->setLineWrapMode(QTextEdit::WidgetWidth);
    RichEdit1->setPlainText(kHelpLines.join(QLatin1Char('\n')));
    // A disabled box takes no focus and no input, so the help text can be neither edited nor
    // selected.
    RichEdit1->setEnabled(false);
}

void TForm1::SetTabOrder() {
    for (QWidget* passive : {static_cast<QWidget*>(Image1), static_cast<QWidget*>(Label1),
                             static_cast<QWidget*>(Image2), static_cast<QWidget*>(Label2),
                             static_cast<QWidget*>(Label3), static_cast<QWidget*>(Label4)}) {
        passive->setFocusPolicy(Qt::NoFocus);
    }
    // setTabOrder() places its second widget right after its first, so the chain is built link by
    // link from front to back. Within the boxes it follows the flag order of the array, not their
    // places on the page.
    QWidget* previous = RadioGroup1;
    for (QComboBox* box : ComboBox) {
        setTabOrder(previous, box);
        previous = box;
    }
    setTabOrder(previous, LabeledEdit1);
    setTabOrder(LabeledEdit1, LabeledEdit2);

    // The LCD page has a chain of its own: memo, length box, code field, then the text box.
    setTabOrder(Memo1, ComboBox9);
    setTabOrder(ComboBox9, Edit1);
    setTabOrder(Edit1, LabeledEdit3);
}

void TForm1::SetAccessibleNames() {
    Image1->setAccessibleName(QStringLiteral("Семисегментный индикатор"));
    // On Linux a combo box reports its text as its name, so the label also goes into the
    // description, which every platform passes on.
    for (int i = 0; i < 8; ++i) {
        NameComboBox(ComboBox[i], QStringLiteral("Бит порта: ") + SegmentName(i));
    }
    RadioGroup1->setAccessibleName(RadioGroup1->title());
    for (LabeledEdit* edit : {LabeledEdit1, LabeledEdit2, LabeledEdit3}) {
        edit->setAccessibleName(edit->editLabel()->text());
    }
    NameComboBox(ComboBox9, Label2->text());
    Label2->setBuddy(ComboBox9);
    Memo1->setAccessibleName(QStringLiteral("Коды: ") + LabeledEdit3->editLabel()->text());
    Image2->setAccessibleName(Label3->text() + QLatin1Char(' ') + Label4->text());
    // Reads the name given to Image2 on the line before, so the two lines cannot change places.
    Edit1->setAccessibleName(QStringLiteral("Код: ") + Image2->accessibleName());
    SetPictureRegions();
}

// The segments and the symbols, told to assistive technology as the pictures' children; a
// symbol's description is also its tooltip.
void TForm1::SetPictureRegions() {
    // The function runs when the regions are asked for, not here, so the lit state it reports is
    // the current one of SegmentLit.
    Image1->setAccessibleRegions([this] {
        QList<AccessibleRegion> regions;
        for (int flag : displaytools::kLetterFlags) { // a to g, then the dot
            // A QRect made from two points includes both corners, while x2 and y2 lie one past the
            // segment. With x1 = 10 and x2 = 20 it covers columns 10 to 19, the same width of 10
            // that DrawSegment paints.
            const SegmentRect& r = SegmentRects()[static_cast<std::size_t>(flag)];
            regions.append({SegmentName(flag),
                            QRect(QPoint(r.x1, r.y1), QPoint(r.x2 - 1, r.y2 - 1)), true,
                            SegmentLit[static_cast<std::size_t>(flag)] != 0});
        }
        return regions;
    });
    Image2->setAccessibleRegions([] {
        QList<AccessibleRegion> regions;
        for (int index = 0; index < kSymbolCount; ++index) {
            // Cells are numbered row by row: the remainder gives the column and the quotient the
            // row. Adding 1 to the corner and taking 1 off the size leaves out the line between
            // cells.
            const int left = kCellWidth * (index % kPickerColumns) + 1;
            const int top = kCellHeight * (index / kPickerColumns) + 1;
            const Byte code = ExtraSymbolCode(static_cast<Byte>(index));
            AccessibleRegion region{QStringLiteral("Символ 0x") +
                                        ToQString(displaytools::HexDigits(code)),
                                    QRect(left, top, kCellWidth - 1, kCellHeight - 1)};
            region.description =
                QString::fromStdString(ExtraSymbolDescription(static_cast<Byte>(index)));
            regions.append(region);
        }
        return regions;
    });
}

bool TForm1::event(QEvent* event) {
    // Only the first activation draws the digit; later ones must not repaint it unlit.
    if (event->type() == QEvent::WindowActivate && !m_activated) {
        m_activated = true;
        FormCreate();
    }
    return QWidget::event(event);
}

// Paints the segments unlit without touching SegmentLit. Run again after a click, it would show a
// dark segment that the port value still counts as lit.
void TForm1::FormCreate() {
    LitColor = QColor(0, 180, 0);
    for (int flag : kSegmentOrder) {
        DrawSegment(flag, Qt::white);
    }
}

// Changes the picture but not SegmentLit; the caller must keep the two in step. The black fill
// stays visible as a one-pixel outline, as the inner fill is inset on each side: a 20 by 10 area
// gets an 18 by 8 centre.
void TForm1::DrawSegment(int flag, const QColor& fill) {
    const SegmentRect& r = SegmentRects()[static_cast<std::size_t>(flag)];
    const QRect area(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1);
    QPainter painter(&Image1->canvas());
    painter.fillRect(area, Qt::black);
    painter.fillRect(area.adjusted(1, 1, -1, -1), fill);
    // Closes the painter before the picture is updated; otherwise it would stay active on the
    // canvas until the function returns.
    painter.end();
    Image1->updateBitmap();
}

// Toggles the segment under the point; a negative flag means that none was hit. The output fields
// are not written here, but pick up the new SegmentLit at the next tick.
void TForm1::Image1Click(QPoint position) {
    const int flag = HitSegment(position.x(), position.y());
    if (flag < 0) {
        return;
    }
    Byte& lit = SegmentLit[static_cast<std::size_t>(flag)];
    DrawSegment(flag, lit == 0 ? LitColor : QColor(Qt::white));
    lit = lit == 0 ? 1 : 0;
}

// The page that is not in front keeps its last results, so PortValue stands still while the LCD
// page is shown. The help page needs no work.
void TForm1::Timer1Timer() {
    if (PageControl1->currentIndex() == 0) {
        RefreshSegmentPage();
    }
    if (PageControl1->currentIndex() == 1) {
        RefreshLcdPage();
    }
}

// Finds the boxes through the component list rather than the ComboBox array: entry 5 gives element
// 0. value() returns a null pointer past the end of the list, and an entry that is no combo box
// fails the cast; both give -1, like text that matches no item.
BoxSelection TForm1::SelectedBits() const {
    BoxSelection selection;
    for (std::size_t i = 0; i < selection.size(); ++i) {
        const auto* box =
            qobject_cast<const QComboBox*>(m_components.value(kFirstPortBoxEntry + int(i)));
        selection[i] = box != nullptr ? SelectedItem(box) : -1;
    }
    return selection;
}

void TForm1::RefreshSegmentPage() {
    // Fills PortBits from the lit segments and the chosen bits; PortByte then packs them into the
    // value that the fields show, the first for a common cathode and the second for a common
    // anode.
    displaytools::FormPortBits(SegmentLit, SelectedBits(), PortBits);
    PortValue = displaytools::PortByte(PortBits);

    switch (RadioGroup1->itemIndex()) {
    case 0:
        // Binary output goes through RewriteText, so a selection made in these fields is gone at
        // the next tick; the decimal and hexadecimal cases keep it.
        RewriteText(LabeledEdit1, ToQString(BinaryText(PortValue)));
        RewriteText(LabeledEdit2, ToQString(BinaryText(displaytools::AnodeByte(PortValue))));
        break;
    case 1:
        SetTextIfDifferent(LabeledEdit1, ToQString(DecimalText(PortValue)));
        SetTextIfDifferent(LabeledEdit2,
                           ToQString(DecimalText(displaytools::AnodeByte(PortValue))));
        break;
    case 2:
        SetTextIfDifferent(LabeledEdit1, ToQString(displaytools::HexText(PortValue)));
        SetTextIfDifferent(LabeledEdit2,
                           ToQString(displaytools::HexText(displaytools::AnodeByte(PortValue))));
        break;
    default:
        break;
    }
}

// A memo that already holds the text keeps the user's selection, cursor and scroll
// position, so its entries can be selected and copied; anything typed differs and goes.
void TForm1::RewriteMemo(const QString& text) {
    // toPlainText() would turn U+00A0 into a space.
    const QString raw = Memo1->document()->toRawText();
    // The document does not keep every code point it is given (U+FDD0 and U+FDD1 come back
    // as spaces), so a memo still as the last write of this text left it holds the text too;
    // compared with the text alone it would be rewritten, selection lost, at every tick.
    if (raw == text || (text == m_memoWritten && raw == m_memoReadBack)) {
        return;
    }
    // Reached only when the content really has to change, as this write drops the selection,
    // cursor and scroll position.
    Memo1->clear();
    Memo1->setPlainText(text);
    m_memoWritten = text;
    // Line feeds come back as U+2029 paragraph separators, so a text of several lines differs from
    // its raw form and is recognised only through this copy.
    m_memoReadBack = Memo1->document()->toRawText();
}

void TForm1::RefreshLcdPage() {
    // The index is -1 while the typed length matches no item; the present length is handed over
    // along with it. The limit is set before the text is read, so the text below is what the box
    // holds under that limit.
    LineLength = LineLengthForIndex(SelectedItem(ComboBox9), LineLength);
    LabeledEdit3->setLengthLimit(LineLength);
    const QString text = LabeledEdit3->text();
    if (text.isEmpty()) {
        // LcdText and LcdCodes keep their previous content when the box is empty; the zero count
        // is what stops CopyLcdCodes from exporting the old codes.
        m_listedCodes = 0;
        RewriteMemo(QString());
        return;
    }
    LcdText = text;
    // Counts code points, not UTF-16 units: a letter followed by U+1F600 has three units but makes
    // two entries.
    const QList<uint> ucs4 = text.toUcs4();
    const std::u32string codePoints(ucs4.begin(), ucs4.end());
    // The cap keeps the count within kMaxLcdChars however long the text is, since CopyLcdCodes
    // takes the length of its span over LcdCodes from it.
    m_listedCodes = std::min(codePoints.size(), kMaxLcdChars);
    const std::u32string memo = LcdMemoText(codePoints, LcdCodes);
    RewriteMemo(QString::fromUcs4(memo.data(), static_cast<qsizetype>(memo.size())));
}

void TForm1::DrawPickerPicture() {
    QImage& canvas = Image2->canvas();
    for (int y = 0; y < kPickerHeight; ++y) {
        for (int x = 0; x < kPickerWidth; ++x) {
            canvas.setPixel(x, y, IsInitialPickerPixelBlack(x, y) ? 0xFF000000 : 0xFFFFFFFF);
        }
    }
    Image2->updateBitmap();
}

void TForm1::Image2Click(QPoint position) {
    if (const auto hit = HitCell(position.x(), position.y())) {
        // On a hit PickedCode first receives the cell's index, which the lookup below turns into
        // the symbol's code. The frame is stored for DrawPickFrame.
        PickFrame = hit->frame;
        PickedCode = hit->index;
    }
    PickedCode = ExtraSymbolCode(PickedCode);
    DrawPickFrame();
    Edit1->setText(QStringLiteral(" 0x") + ToQString(displaytools::HexDigits(PickedCode)));
    m_symbolPicked = true;
}

// Every frame lies on grid lines, so redrawing the grid erases the previous one.
void TForm1::DrawPickFrame() {
    QImage& canvas = Image2->canvas();
    for (int y = 0; y < kPickerHeight; ++y) {
        for (int x = 0; x < kPickerWidth; ++x) {
            // The frame test must come first: frame pixels are grid pixels too, and the other
            // order would paint them black. Pixels in neither group are left alone, which
            // preserves the drawn symbols.
            if (IsFramePixel(PickFrame, x, y)) {
                canvas.setPixel(x, y, qRgb(255, 0, 0));
            } else if (IsGridPixel(x, y)) {
                canvas.setPixel(x, y, qRgb(0, 0, 0));
            }
        }
    }
    Image2->updateBitmap();
}

void TForm1::CreateContextMenus() {
    CreateImage1Menu();
    // Without this policy the widgets would open their built-in menus and not emit
    // customContextMenuRequested. LabeledEdit3 is not in the list and keeps its standard menu.
    for (QWidget* edit : {static_cast<QWidget*>(LabeledEdit1), static_cast<QWidget*>(LabeledEdit2),
                          static_cast<QWidget*>(Memo1), static_cast<QWidget*>(Edit1)}) {
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
    }
    CreateOutputMenu(LabeledEdit1, false);
    CreateOutputMenu(LabeledEdit2, true);
    CreateMemoMenu();
    CreateCodeMenu();
}

// The output field's own menu with the digit table of its kind of display.
void TForm1::CreateOutputMenu(LabeledEdit* edit, bool anode) {
    // The menu is built anew for each request, so its standard items match the field's selection
    // at that moment. The lambda copies edit and anode because it outlives this call.
    connect(edit, &QWidget::customContextMenuRequested, this, [this, edit, anode](QPoint position) {
        QMenu* menu = edit->createStandardContextMenu();
        menu->addSeparator();
        connect(AddMenuItem(menu, anode ? kCopyAnodeTable : kCopyCathodeTable,
                            anode ? QStringLiteral("CopyAnodeTable")
                                  : QStringLiteral("CopyCathodeTable")),
                &QAction::triggered, this, [this, anode] { CopyDigitTable(anode); });
        ShowEditMenu(edit, menu, position);
    });
}

void TForm1::CreateMemoMenu() {
    connect(Memo1, &QWidget::customContextMenuRequested, this, [this](QPoint position) {
        QMenu* menu = Memo1->createStandardContextMenu(position);
        menu->addSeparator();
        connect(AddMenuItem(menu, QStringLiteral("Копировать как строку C"),
                            QStringLiteral("CopyCString")),
                &QAction::triggered, this, [this] { CopyLcdCodes(false); });
        connect(AddMenuItem(menu, QStringLiteral("Копировать как массив C"),
                            QStringLiteral("CopyCArray")),
                &QAction::triggered, this, [this] { CopyLcdCodes(true); });
        ShowEditMenu(Memo1, menu, position);
    });
}

void TForm1::CreateCodeMenu() {
    connect(Edit1, &QWidget::customContextMenuRequested, this, [this](QPoint position) {
        QMenu* menu = Edit1->createStandardContextMenu();
        menu->addSeparator();
        QAction* copy =
            AddMenuItem(menu, QStringLiteral("Копировать код"), QStringLiteral("CopyPickedCode"));
        // Until the picker has been clicked PickedCode is just its start value 0, so there is
        // nothing to copy.
        copy->setEnabled(m_symbolPicked);
        connect(copy, &QAction::triggered, this, &TForm1::CopyPickedCode);
        ShowEditMenu(Edit1, menu, position);
    });
}

void TForm1::CreateImage1Menu() {
    // Built once and owned by the window, then shown again and again, so unlike the menus of the
    // edits it must not delete itself on closing.
    Image1Menu = new QMenu(this);
    Image1Menu->setObjectName(QStringLiteral("Image1Menu"));
    QMenu* glyphs = Image1Menu->addMenu(QStringLiteral("Показать символ"));
    glyphs->setObjectName(QStringLiteral("GlyphMenu"));
    for (std::size_t glyph = 0; glyph < displaytools::kGlyphCount; ++glyph) {
        // The glyph number indexes kGlyphNames, so that list needs a name for each number below
        // kGlyphCount, in the same order: entry 10 is "A", with the object name ShowGlyph10.
        connect(AddMenuItem(glyphs, kGlyphNames[static_cast<qsizetype>(glyph)],
                            QStringLiteral("ShowGlyph%1").arg(glyph)),
                &QAction::triggered, this, [this, glyph] { ShowGlyph(glyph); });
    }
    Image1Menu->addSeparator();
    connect(AddMenuItem(Image1Menu, kCopyCathodeTable, QStringLiteral("CopyCathodeTable")),
            &QAction::triggered, this, [this] { CopyDigitTable(false); });
    connect(AddMenuItem(Image1Menu, kCopyAnodeTable, QStringLiteral("CopyAnodeTable")),
            &QAction::triggered, this, [this] { CopyDigitTable(true); });

    // A right press opens the menu and is never a click of the digit.
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Image1, &QWidget::customContextMenuRequested, this,
            [this](QPoint position) { Image1Menu->popup(Image1->mapToGlobal(position)); });
}

// The edit's own menu with the export items, shown without blocking and gone once closed.
void TForm1::ShowEditMenu(QWidget* edit, QMenu* menu, QPoint position) {
    menu->setObjectName(edit->objectName() + QStringLiteral("Menu"));
    // popup() returns while the menu is still open, so it cannot be deleted here; it deletes
    // itself on closing, or each request would leave one more menu behind.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(edit->mapToGlobal(position));
}

void TForm1::ShowGlyph(std::size_t glyph) {
    const SegmentFlags flags = displaytools::GlyphFlags(glyph);
    // Repaint as clicks on the segments that change would; the dot keeps its state.
    for (int flag : kSegmentOrder) {
        const auto i = static_cast<std::size_t>(flag);
        // Only segments that differ are repainted, and SegmentLit is updated along with them, so
        // the port value follows at the next tick. Flag 7 is the dot.
        if (flag != 7 && SegmentLit[i] != flags[i]) {
            DrawSegment(flag, flags[i] != 0 ? LitColor : QColor(Qt::white));
            SegmentLit[i] = flags[i];
        }
    }
}

void TForm1::CopyDigitTable(bool anode) {
    // Reads the boxes directly instead of PortBits, so the table matches the bits chosen now and
    // does not depend on the lit segments.
    const BoxSelection selection = SelectedBits();
    CopyText(
        ToQString(displaytools::CArrayText(anode ? displaytools::AnodeDigitTable(selection)
                                                 : displaytools::CathodeDigitTable(selection))));
}

void TForm1::CopyLcdCodes(bool asArray) {
    // Exports the codes of the last LCD-page tick, not the memo's text. Before the first such tick
    // the count is 0 and the span is empty.
    const std::span<const Byte> codes(LcdCodes.data(), m_listedCodes);
    CopyText(
        ToQString(asArray ? displaytools::CArrayText(codes) : displaytools::CStringText(codes)));
}

void TForm1::CopyPickedCode() {
    // Takes the stored code rather than the text of Edit1, which the user can type over.
    CopyText(ToQString(displaytools::HexText(PickedCode)));
}

} // namespace codeconv
