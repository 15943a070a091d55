/*
 * Turns clicks on an eight-part segment figure into a one-byte code and lets the user choose which
 * bit each part stands for. Three values carry the state: SegmentCode is the code being built,
 * SegmentMask holds one mask for each part, and EditedSegment is the part whose mask the Settings
 * group changes. A left or middle click toggles a part in the code and ends in ShowCode, which
 * repaints the figure and the label; a right click opens the group, whose selection comes back
 * through SettClick. Masks and the Invert state are loaded while the window is built and saved
 * when it closes.
 */
#include "Unit1.h"

#include "codes/DigitGlyphs.h"
#include "codes/HexText.h"
#include "codes/SegmentMasks.h"
#include "desktop/Menus.h"
#include "desktop/ScreenPlacement.h"

#include "Artwork.h"
#include "RadioTabStop.h"
#include "controls/PictureBox.h"
#include "controls/SegmentShape.h"
#include "core/FileSystem.h"
#include "core/ProgramFile.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>

#include <utility>

namespace segpick {

using displaytools::AddMenuItem;
using displaytools::CopyText;

namespace {

struct ShapePlace {
    const char* name;
    QRect geometry;
};

// The row number is the segment's index everywhere: in m_shapes, in SegmentMask, in the handler
// table and in the numbers the mouse handlers pass on. Reordering rows here alone would pair a
// shape with another segment's mask. Positions are pixels within the window.
constexpr std::array<ShapePlace, kSegmentCount> kShapes{{
    {"SA", {50, 15, 91, 21}},
    {"SB", {145, 30, 21, 71}},
    {"SC", {145, 120, 21, 71}},
    {"SD", {50, 190, 91, 21}},
    {"SE", {25, 120, 21, 71}},
    {"SF", {25, 30, 21, 71}},
    {"SG", {50, 95, 91, 21}},
    {"SH", {180, 190, 21, 21}},
}};

constexpr QColor kLit(255, 0, 0);
constexpr QColor kDark(0, 0, 0);

const char* const kHelpText =
    "Правая кнопка мыши на сегменте - определение бита, ему соответствующего. "
    "Проверок на совпадение нет! При выходе сохраняется в .sav файл. "
    "Окно определений убирается при клике правой кнопкой мыши."
    "\r\r\r"
    "mailto:segpick@example.org";

// The window's text: 11-pixel characters, bold for the code.
QFont WindowFont(bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    // Sized in pixels because the controls have fixed pixel geometry; a point size would grow with
    // the screen's DPI and could overflow them.
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

// Menu texts of the digit presets, in the core's order.
const QStringList kGlyphNames{
    "0", "1", "2", "3", "4", "5", "6", "7", "8",
    "9", "A", "b", "C", "d", "E", "F", "-", QStringLiteral("Пусто"),
};

// The help box's title, from the program file's path as the system gives it, so that a name
// that is no valid text still gives a title.
QString HelpTitle() {
    // The fallback turns Qt's path back into file system bytes, so both branches give
    // ApplicationTitle the same kind of string. value_or evaluates its argument even when the
    // system's path is present.
    const std::string path = RunningProgramPath().value_or(
        QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
    return QFile::decodeName(QByteArray::fromStdString(ApplicationTitle(path)));
}

} // namespace

TForm1::TForm1(SettingsLocation settings, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_settings(std::move(settings)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Сегментер"));
    setWindowIcon(QIcon(QStringLiteral(":/segpick/segpick.png")));
    setFont(WindowFont(false));
    resize(331, 309);
    move(124, 142);
    displaytools::KeepOnScreen(this);

    // The order matters. CreateSett starts its tab chain at CheckBox9, and CreateLabel1Menu
    // attaches to Label1, so both need CreateOthers first. FormCreate comes last because loading
    // and drawing touch the shapes, the label and the check box.
    CreateShapes();
    CreateOthers();
    CreateSett();
    CreateLabel1Menu();
    FormCreate();
}

TForm1::TForm1(std::string settingsPath, QWidget* parent)
    : TForm1(SettingsLocation{std::move(settingsPath), false}, parent) {}

// The probe runs once, on the first call; later calls return a copy of that result, so a change on
// disk while the program runs does not move the settings.
SettingsLocation TForm1::DefaultSettingsLocation() {
    // The path comes from the system as bytes: no text decoding may lose it.
    static const SettingsLocation location = ProbeSettingsLocation(RunningProgramPath());
    return location;
}

void TForm1::CreateShapes() {
    using MouseDown = void (TForm1::*)(Qt::MouseButton, Qt::KeyboardModifiers, QPoint);
    // Entry i must handle row i of kShapes, since both are read with the same index below.
    constexpr std::array<MouseDown, kSegmentCount> handlers{
        &TForm1::SAMouseDown, &TForm1::SBMouseDown, &TForm1::SCMouseDown, &TForm1::SDMouseDown,
        &TForm1::SEMouseDown, &TForm1::SFMouseDown, &TForm1::SGMouseDown, &TForm1::SHMouseDown,
    };
    for (std::size_t i = 0; i < kSegmentCount; ++i) {
        auto* shape = new SegmentShape(this);
        shape->setObjectName(QLatin1String(kShapes[i].name));
        shape->setGeometry(kShapes[i].geometry);
        // Index 0 is announced as A and index 7 as H.
        shape->setAccessibleName(
            QStringLiteral("Сегмент %1").arg(QChar(u'A' + static_cast<char16_t>(i))));
        connect(shape, &SegmentShape::mouseDown, this, handlers[i]);
        m_shapes[i] = shape;
    }
}

void TForm1::CreateOthers() {
    Label1 = new QLabel(QStringLiteral("Label1"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(10, 255, 131, 36);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(WindowFont(true));

    Image1 = new PictureBox(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(215, 205, kPictureSize, kPictureSize);
    Image1->setImage(DrawDecorativePicture());
    Image1->setToolTip(QStringLiteral("https://example.org/segpick"));
    Image1->setAccessibleName(Image1->toolTip());
    connect(Image1, &PictureBox::clicked, this, &TForm1::Image1Click);

    CheckBox9 = new QCheckBox(QStringLiteral("Invert"), this);
    CheckBox9->setObjectName(QStringLiteral("CheckBox9"));
    CheckBox9->setGeometry(155, 260, 56, 26);
    // Connected before LoadSettings runs, so a stored Invert state redraws the label through the
    // same path as a click.
    connect(CheckBox9, &QCheckBox::stateChanged, this, &TForm1::CheckBox9Click);
}

void TForm1::CreateSett() {
    Sett = new QGroupBox(QStringLiteral("Settings"), this);
    Sett->setObjectName(QStringLiteral("Sett"));
    Sett->setGeometry(260, 15, 66, 181);
    m_settItems = new QButtonGroup(Sett);
    m_settItems->setObjectName(QStringLiteral("SettItems"));
    // Eight equal rows in the frame under the caption, one column.
    const QRect inside = Sett->contentsRect();
    // Whole pixels only: an inside height of 165 gives rows of 20 and leaves 5 pixels free under
    // the last one.
    const int rowHeight = inside.height() / 8;
    QWidget* previous = CheckBox9;
    for (int k = 0; k < 8; ++k) {
        auto* item = new QRadioButton(QStringLiteral("Q%1").arg(k), Sett);
        item->setObjectName(item->text());
        item->setGeometry(inside.left() + 4, inside.top() + k * rowHeight, inside.width() - 4,
                          rowHeight);
        // The id is the bit number. SettClick shifts by it and SetSettIndex finds the button by
        // it, so ids must stay 0 to 7.
        m_settItems->addButton(item, k);
        setTabOrder(previous, item);
        previous = item;
    }
    KeepTabStopOnChecked(m_settItems);
    // idToggled also reports changes made by code, not just by the user, which is why SetSettIndex
    // can set off SettClick.
    connect(m_settItems, &QButtonGroup::idToggled, this, [this](int /*id*/, bool checked) {
        // Each change unchecks one item and checks another: react once.
        if (checked) {
            SettClick();
        }
    });
    Sett->hide();
}

void TForm1::CreateLabel1Menu() {
    Label1Menu = new QMenu(this);
    Label1Menu->setObjectName(QStringLiteral("Label1Menu"));
    QAction* copyHex = AddMenuItem(Label1Menu, QStringLiteral("Copy hexadecimal"),
                                   QStringLiteral("CopyHexadecimal"));
    copyHex->setShortcut(QKeySequence::Copy);
    // Nothing else in the window copies, so Ctrl+C works wherever the focus is.
    copyHex->setShortcutContext(Qt::WindowShortcut);
    // A shortcut is active through the widgets its action belongs to. The pop-up menu is normally
    // hidden, so the window must own the action as well.
    addAction(copyHex);
    connect(copyHex, &QAction::triggered, this, &TForm1::CopyHexadecimal);
    connect(AddMenuItem(Label1Menu, QStringLiteral("Copy decimal"), QStringLiteral("CopyDecimal")),
            &QAction::triggered, this, &TForm1::CopyDecimal);
    connect(AddMenuItem(Label1Menu, QStringLiteral("Copy digit table 0–F"),
                        QStringLiteral("CopyDigitTable")),
            &QAction::triggered, this, &TForm1::CopyDigitTable);
    Label1Menu->addSeparator();
    QMenu* digits = Label1Menu->addMenu(QStringLiteral("Show digit"));
    digits->setObjectName(QStringLiteral("DigitMenu"));
    for (std::size_t glyph = 0; glyph < displaytools::kGlyphCount; ++glyph) {
        // The index is captured by value, so each item keeps its own glyph after the loop ends.
        // kGlyphNames needs an entry for every index up to kGlyphCount.
        connect(AddMenuItem(digits, kGlyphNames[static_cast<qsizetype>(glyph)],
                            QStringLiteral("ShowDigit%1").arg(glyph)),
                &QAction::triggered, this, [this, glyph] { ShowDigit(glyph); });
    }

    Label1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Label1, &QWidget::customContextMenuRequested, this,
            [this](QPoint position) { Label1Menu->popup(Label1->mapToGlobal(position)); });
}

// Invert is applied only to the copied value; SegmentCode itself stays as the segments built it.
void TForm1::CopyHexadecimal() {
    CopyText(QString::fromStdString(
        displaytools::HexText(displaytools::ShownCode(SegmentCode, CheckBox9->isChecked()))));
}

void TForm1::CopyDecimal() {
    CopyText(QString::number(displaytools::ShownCode(SegmentCode, CheckBox9->isChecked())));
}

// Depends on the current masks and Invert, not on the code now shown.
void TForm1::CopyDigitTable() {
    CopyText(QString::fromStdString(displaytools::CArrayText(
        displaytools::MaskDigitTable(SegmentMask, CheckBox9->isChecked()))));
}

// Replaces the whole code, so segments toggled by hand before are lost.
void TForm1::ShowDigit(std::size_t glyph) {
    SegmentCode = displaytools::GlyphCode(SegmentMask, glyph);
    ShowCode();
}

void TForm1::closeEvent(QCloseEvent* event) {
    FormClose();
    QWidget::closeEvent(event);
}

void TForm1::FormCreate() {
    // Set before loading, because a stored Invert state already runs ShowCode, which reads the
    // code.
    SegmentCode = 0;
    LoadSettings();
    // Needed even after loading: without a stored Invert state nothing has been drawn yet.
    ShowCode();
}

void TForm1::FormClose() {
    SaveSettings();
}

void TForm1::LoadSettings() {
    const auto stored = LoadSettingsFile(m_settings.path);
    // With nothing loaded, the masks and the unchecked box stay as they are.
    if (!stored) {
        return;
    }
    // Masks go in before the box is checked, since checking it redraws the segments with them.
    SegmentMask = stored->masks;
    if (stored->invert) {
        CheckBox9->setChecked(true); // runs CheckBox9Click
    }
}

// A failed save is silent: the earlier file then stays as it was.
void TForm1::SaveSettings() {
    (void)SaveSettingsFile(m_settings, {SegmentMask, CheckBox9->isChecked()});
}

void TForm1::ShowCode() {
    for (std::size_t i = 0; i < kSegmentCount; ++i) {
        // The fill depends only on code and mask, so segments sharing a mask light and go dark
        // together. Invert reaches the label but not the figure.
        m_shapes[i]->setFill(IsSegmentLit(SegmentCode, SegmentMask[i]) ? kLit : kDark);
    }
    Label1->setText(QString::fromStdString(CodeLabelText(SegmentCode, CheckBox9->isChecked())));
}

// The reverse of the shift in SettClick: mask 8 belongs to item 3. A negative result means no item
// fits.
int TForm1::MaskToBit(int index) const {
    return BitOfMask(SegmentMask[static_cast<std::size_t>(index)]);
}

void TForm1::SAMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
    SegmentMouseDown(0, button);
}
void TForm1::SBMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
    SegmentMouseDown(1, button);
}
void TForm1::SCMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
    SegmentMouseDown(2, button);
}
void TForm1::SDMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
    SegmentMouseDown(3, button);
}
void TForm1::SEMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
    SegmentMouseDown(4, button);
}
void TForm1::SFMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
    SegmentMouseDown(5, button);
}
void TForm1::SGMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
    SegmentMouseDown(6, button);
}
void TForm1::SHMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
    SegmentMouseDown(7, button);
}

void TForm1::SegmentMouseDown(int index, Qt::MouseButton button) {
    if (button == Qt::RightButton) {
        // The segment first: the SettClick that the new selection may run
        // must write into this segment's mask.
        EditedSegment = static_cast<std::uint8_t>(index);
        // When this selects a new item, SettClick runs at once and writes back the same mask,
        // because the item was derived from it. For mask 32, item 5 is selected and 1 shifted by 5
        // is 32 again.
        SetSettIndex(MaskToBit(EditedSegment));
        // Must follow the selection, since the SettClick it may run hides the group.
        Sett->show();
    } else if (button == Qt::LeftButton || button == Qt::MiddleButton) {
        SegmentCode = ToggledCode(SegmentCode, SegmentMask[static_cast<std::size_t>(index)]);
        // A click that changes the code also dismisses an open group, leaving the mask as it was.
        Sett->hide();
        ShowCode();
    }
}

void TForm1::SettClick() {
    const int k = m_settItems->checkedId();
    if (k < 0) {
        return;
    }
    // Ids 0 to 7 give masks 1 to 128, so the cast to a byte loses nothing.
    SegmentMask[EditedSegment] = static_cast<std::uint8_t>(1U << k);
    Sett->hide();
}

// Selecting an item runs SettClick through the group's signal; clearing the
// selection (for a mask that is no single bit) runs nothing.
void TForm1::SetSettIndex(int index) {
    // Also covers -1 with nothing checked, so the clearing code below always finds a checked
    // button to work on.
    if (index == m_settItems->checkedId()) {
        return;
    }
    if (index >= 0) {
        m_settItems->button(index)->setChecked(true);
        return;
    }
    QAbstractButton* checked = m_settItems->checkedButton();
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for that
    // one step. The resulting signal carries checked as false, which the handler in CreateSett
    // ignores, so no mask is written.
    m_settItems->setExclusive(false);
    checked->setChecked(false);
    m_settItems->setExclusive(true);
}

void TForm1::CheckBox9Click() {
    ShowCode();
}

void TForm1::Image1Click() {
    QMessageBox box(QMessageBox::NoIcon, HelpTitle(), QString::fromUtf8(kHelpText));
    box.setObjectName(QStringLiteral("HelpMessage"));
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    // No parent, so the box comes up centred on the screen.
    box.setWindowModality(Qt::ApplicationModal);
    // Blocks in its own event loop until the box is closed, so the box can live on the stack.
    box.exec();
}

} // namespace segpick
