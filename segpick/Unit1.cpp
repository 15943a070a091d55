#include "Unit1.h"

#include "Artwork.h"
#include "FileSystem.h"
#include "PictureBox.h"
#include "RadioTabStop.h"
#include "ScreenPlacement.h"
#include "SegmentShape.h"
#include "SettingsFile.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QTranslator>

#include <utility>

namespace segpick {
namespace {

struct ShapePlace {
    const char* name;
    QRect geometry;
};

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

// "MS Sans Serif" and "System", 8 points, have 11-pixel characters.
QFont windowFont(bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

// Menu texts of the digit presets, in the core's order.
const QStringList kGlyphNames{
    "0", "1", "2", "3", "4", "5", "6", "7", "8",
    "9", "A", "b", "C", "d", "E", "F", "-", QStringLiteral("Пусто"),
};

QAction* addMenuItem(QMenu* menu, const QString& text, const QString& name) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    return action;
}

void copyText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

std::string programFilePath() {
    return QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
}

} // namespace

TForm1::TForm1(SettingsLocation settings, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      settings_(std::move(settings)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Сегментер"));
    setWindowIcon(QIcon(QStringLiteral(":/segpick/segpick.png")));
    setFont(windowFont(false));
    resize(331, 309);
    move(124, 142);
    keepOnScreen(this);

    createShapes();
    createOthers();
    createSett();
    createLabel1Menu();
    FormCreate();
}

QTranslator* installQtTranslations(const QLocale& locale) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

TForm1::TForm1(std::string settingsPath, QWidget* parent)
    : TForm1(SettingsLocation{std::move(settingsPath), false}, parent) {}

SettingsLocation TForm1::defaultSettingsLocation() {
    // The path comes from the system as bytes: no text decoding may lose it.
    static const SettingsLocation location = probeSettingsLocation(runningProgramPath());
    return location;
}

void TForm1::createShapes() {
    using MouseDown = void (TForm1::*)(Qt::MouseButton, Qt::KeyboardModifiers, QPoint);
    constexpr std::array<MouseDown, kSegmentCount> handlers{
        &TForm1::SAMouseDown, &TForm1::SBMouseDown, &TForm1::SCMouseDown, &TForm1::SDMouseDown,
        &TForm1::SEMouseDown, &TForm1::SFMouseDown, &TForm1::SGMouseDown, &TForm1::SHMouseDown,
    };
    for (std::size_t i = 0; i < kSegmentCount; ++i) {
        auto* shape = new SegmentShape(this);
        shape->setObjectName(QLatin1String(kShapes[i].name));
        shape->setGeometry(kShapes[i].geometry);
        shape->setAccessibleName(
            QStringLiteral("Сегмент %1").arg(QChar(u'A' + static_cast<char16_t>(i))));
        connect(shape, &SegmentShape::mouseDown, this, handlers[i]);
        shapes_[i] = shape;
    }
}

void TForm1::createOthers() {
    Label1 = new QLabel(QStringLiteral("Label1"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(10, 255, 131, 36);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(windowFont(true));

    Image1 = new PictureBox(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(215, 205, kPictureSize, kPictureSize);
    Image1->setImage(drawDecorativePicture());
    Image1->setToolTip(QStringLiteral("https://example.org/segpick"));
    Image1->setAccessibleName(Image1->toolTip());
    connect(Image1, &PictureBox::clicked, this, &TForm1::Image1Click);

    CheckBox9 = new QCheckBox(QStringLiteral("Invert"), this);
    CheckBox9->setObjectName(QStringLiteral("CheckBox9"));
    CheckBox9->setGeometry(155, 260, 56, 26);
    connect(CheckBox9, &QCheckBox::stateChanged, this, &TForm1::CheckBox9Click);
}

void TForm1::createSett() {
    Sett = new QGroupBox(QStringLiteral("Settings"), this);
    Sett->setObjectName(QStringLiteral("Sett"));
    Sett->setGeometry(260, 15, 66, 181);
    settItems_ = new QButtonGroup(Sett);
    settItems_->setObjectName(QStringLiteral("SettItems"));
    // Eight equal rows in the frame under the caption, one column.
    const QRect inside = Sett->contentsRect();
    const int rowHeight = inside.height() / 8;
    QWidget* previous = CheckBox9;
    for (int k = 0; k < 8; ++k) {
        auto* item = new QRadioButton(QStringLiteral("Q%1").arg(k), Sett);
        item->setObjectName(item->text());
        item->setGeometry(inside.left() + 4, inside.top() + k * rowHeight, inside.width() - 4,
                          rowHeight);
        settItems_->addButton(item, k);
        setTabOrder(previous, item);
        previous = item;
    }
    keepTabStopOnChecked(settItems_);
    connect(settItems_, &QButtonGroup::idToggled, this, [this](int /*id*/, bool checked) {
        // Each change unchecks one item and checks another: react once.
        if (checked) {
            SettClick();
        }
    });
    Sett->hide();
}

void TForm1::createLabel1Menu() {
    Label1Menu = new QMenu(this);
    Label1Menu->setObjectName(QStringLiteral("Label1Menu"));
    QAction* copyHex = addMenuItem(Label1Menu, QStringLiteral("Copy hexadecimal"),
                                   QStringLiteral("CopyHexadecimal"));
    copyHex->setShortcut(QKeySequence::Copy);
    // Nothing else in the window copies, so Ctrl+C works wherever the focus is.
    copyHex->setShortcutContext(Qt::WindowShortcut);
    addAction(copyHex);
    connect(copyHex, &QAction::triggered, this, &TForm1::CopyHexadecimal);
    connect(addMenuItem(Label1Menu, QStringLiteral("Copy decimal"), QStringLiteral("CopyDecimal")),
            &QAction::triggered, this, &TForm1::CopyDecimal);
    connect(addMenuItem(Label1Menu, QStringLiteral("Copy digit table 0–F"),
                        QStringLiteral("CopyDigitTable")),
            &QAction::triggered, this, &TForm1::CopyDigitTable);
    Label1Menu->addSeparator();
    QMenu* digits = Label1Menu->addMenu(QStringLiteral("Show digit"));
    digits->setObjectName(QStringLiteral("DigitMenu"));
    for (std::size_t glyph = 0; glyph < kGlyphCount; ++glyph) {
        connect(addMenuItem(digits, kGlyphNames[static_cast<qsizetype>(glyph)],
                            QStringLiteral("ShowDigit%1").arg(glyph)),
                &QAction::triggered, this, [this, glyph] { ShowDigit(glyph); });
    }

    Label1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Label1, &QWidget::customContextMenuRequested, this,
            [this](QPoint position) { Label1Menu->popup(Label1->mapToGlobal(position)); });
}

std::uint8_t TForm1::shownCode() const {
    return CheckBox9->isChecked() ? static_cast<std::uint8_t>(255 - SegmentCode) : SegmentCode;
}

void TForm1::CopyHexadecimal() {
    copyText(QString::fromStdString(hexText(shownCode())));
}

void TForm1::CopyDecimal() {
    copyText(QString::number(shownCode()));
}

void TForm1::CopyDigitTable() {
    copyText(QString::fromStdString(cArrayText(digitTable(SegmentMask, CheckBox9->isChecked()))));
}

void TForm1::ShowDigit(std::size_t glyph) {
    SegmentCode = glyphCode(SegmentMask, glyph);
    ShowCode();
}

void TForm1::closeEvent(QCloseEvent* event) {
    FormClose();
    QWidget::closeEvent(event);
}

void TForm1::FormCreate() {
    SegmentCode = 0;
    LoadSettings();
    ShowCode();
}

void TForm1::FormClose() {
    SaveSettings();
}

void TForm1::LoadSettings() {
    const auto stored = loadSettings(settings_);
    if (!stored) {
        return;
    }
    SegmentMask = stored->masks;
    if (stored->invert) {
        CheckBox9->setChecked(true); // runs CheckBox9Click
    }
}

// A failed save is silent: the earlier file then stays as it was.
void TForm1::SaveSettings() {
    (void)saveSettings(settings_, {SegmentMask, CheckBox9->isChecked()});
}

void TForm1::ShowCode() {
    for (std::size_t i = 0; i < kSegmentCount; ++i) {
        shapes_[i]->setFill(segmentLit(SegmentCode, SegmentMask[i]) ? kLit : kDark);
    }
    Label1->setText(QString::fromStdString(codeLabelText(SegmentCode, CheckBox9->isChecked())));
}

int TForm1::MaskToBit(int index) const {
    return maskToBit(SegmentMask[static_cast<std::size_t>(index)]);
}

void TForm1::SAMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
    segmentMouseDown(0, button);
}
void TForm1::SBMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
    segmentMouseDown(1, button);
}
void TForm1::SCMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
    segmentMouseDown(2, button);
}
void TForm1::SDMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
    segmentMouseDown(3, button);
}
void TForm1::SEMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
    segmentMouseDown(4, button);
}
void TForm1::SFMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
    segmentMouseDown(5, button);
}
void TForm1::SGMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
    segmentMouseDown(6, button);
}
void TForm1::SHMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
    segmentMouseDown(7, button);
}

void TForm1::segmentMouseDown(int index, Qt::MouseButton button) {
    if (button == Qt::RightButton) {
        // The segment first: the SettClick that the new selection may run
        // must write into this segment's mask.
        EditedSegment = static_cast<std::uint8_t>(index);
        setSettIndex(MaskToBit(EditedSegment));
        Sett->show();
    } else if (button == Qt::LeftButton || button == Qt::MiddleButton) {
        SegmentCode = toggledCode(SegmentCode, SegmentMask[static_cast<std::size_t>(index)]);
        Sett->hide();
        ShowCode();
    }
}

void TForm1::SettClick() {
    const int k = settItems_->checkedId();
    if (k < 0) {
        return;
    }
    SegmentMask[EditedSegment] = static_cast<std::uint8_t>(1U << k);
    Sett->hide();
}

// Selecting an item runs SettClick through the group's signal; clearing the
// selection (for a mask that is no single bit) runs nothing.
void TForm1::setSettIndex(int index) {
    if (index == settItems_->checkedId()) {
        return;
    }
    if (index >= 0) {
        settItems_->button(index)->setChecked(true);
        return;
    }
    QAbstractButton* checked = settItems_->checkedButton();
    settItems_->setExclusive(false);
    checked->setChecked(false);
    settItems_->setExclusive(true);
}

void TForm1::CheckBox9Click() {
    ShowCode();
}

void TForm1::Image1Click() {
    const QString title =
        QFile::decodeName(QByteArray::fromStdString(applicationTitle(programFilePath())));
    QMessageBox box(QMessageBox::NoIcon, title, QString::fromUtf8(kHelpText));
    box.setObjectName(QStringLiteral("HelpMessage"));
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    // No parent, so the box comes up centred on the screen.
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace segpick
