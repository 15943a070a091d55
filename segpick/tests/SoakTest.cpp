// Long seeded streams of random actions on the picker window, checked after every action
// against a model of its rules, and restarts over a settings file that keeps being damaged.
// A failure names the seed and the action, so SOAK_SEED and SOAK_EVENTS replay it.

#include "GlyphTable.h"
#include "SegmentShape.h"
#include "Unit1.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <memory>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using segpick::SegmentShape;
using segpick::TForm1;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

constexpr quint32 kDefaultSeed = 0x5E6F1C4B;
constexpr int kDefaultEvents = 20000;
constexpr int kDefaultRestarts = 150;

quint32 SoakSeed() {
    bool ok = false;
    const uint seed = qEnvironmentVariable("SOAK_SEED").toUInt(&ok, 0);
    return ok ? seed : kDefaultSeed;
}

int EnvCount(const char* name, int fallback) {
    bool ok = false;
    const int count = qEnvironmentVariableIntValue(name, &ok);
    return ok && count > 0 ? count : fallback;
}

using Masks = std::array<quint8, 8>;
constexpr Masks kStartMasks{16, 64, 1, 8, 2, 32, 128, 4};
const char* const kShapeNames[8] = {"SA", "SB", "SC", "SD", "SE", "SF", "SG", "SH"};
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

// The item a mask selects in the bit list: its one set bit, or none.
int SingleBit(quint8 mask) {
    for (int bit = 0; bit < 8; ++bit) {
        if (mask == (1 << bit)) {
            return bit;
        }
    }
    return -1;
}

struct Model {
    quint8 code = 0;
    Masks masks = kStartMasks;
    bool invert = false;
    int edited = 0;
    bool settShown = false;
    int selected = -1;
    // The fills are worked out when the code or Invert changes; a new bit assignment shows
    // only then.
    std::array<bool, 8> shownLit{};

    void showCode() {
        for (std::size_t i = 0; i < 8; ++i) {
            shownLit[i] = (code & masks[i]) != 0;
        }
    }

    void setInvert(bool on) {
        invert = on;
        showCode();
    }

    void press(int shape, Qt::MouseButton button) {
        if (button == Qt::RightButton) {
            edited = shape;
            // Selecting the segment's own bit writes back the mask it came from.
            selected = SingleBit(masks[static_cast<std::size_t>(shape)]);
            settShown = true;
        } else if (button == Qt::LeftButton || button == Qt::MiddleButton) {
            code = static_cast<quint8>(code ^ masks[static_cast<std::size_t>(shape)]);
            settShown = false;
            showCode();
        }
    }

    void pick(int item) {
        if (!settShown || item == selected) {
            return;
        }
        selected = item;
        masks[static_cast<std::size_t>(edited)] = static_cast<quint8>(1 << item);
        settShown = false;
    }

    [[nodiscard]] QString label() const {
        const int shown = invert ? 255 - code : code;
        return QStringLiteral("%1. ,   0x%2")
            .arg(shown)
            .arg(QString::number(shown, 16).toUpper().rightJustified(2, QLatin1Char('0')));
    }

    // Masks right-aligned in four columns, then the flag, each line ended by CR LF.
    [[nodiscard]] QByteArray file() const {
        QByteArray text;
        for (const quint8 mask : masks) {
            text += QByteArray::number(mask).rightJustified(4, ' ');
        }
        text += "\r\n";
        text += invert ? "TRUE" : "FALSE";
        text += "\r\n";
        return text;
    }
};

QString MasksText(const Masks& masks) {
    QStringList parts;
    for (const quint8 mask : masks) {
        parts << QString::number(mask);
    }
    return parts.join(' ');
}

// Drives one window with random presses and clicks and checks it against the model.
class PickerSoak {
public:
    PickerSoak(TForm1& form, QRandomGenerator& random, Model model)
        : m_form(form), m_random(random), m_model(model) {
        for (int i = 0; i < 8; ++i) {
            m_shapes[static_cast<std::size_t>(i)] = form.findChild<SegmentShape*>(kShapeNames[i]);
            m_items[static_cast<std::size_t>(i)] =
                form.findChild<QRadioButton*>(QStringLiteral("Q%1").arg(i));
        }
        m_label = form.findChild<QLabel*>(QStringLiteral("Label1"));
        m_invert = form.findChild<QCheckBox*>(QStringLiteral("CheckBox9"));
        m_sett = form.findChild<QGroupBox*>(QStringLiteral("Sett"));
        m_settItems = form.findChild<QButtonGroup*>(QStringLiteral("SettItems"));
        m_picture = form.findChild<QWidget*>(QStringLiteral("Image1"));
    }

    [[nodiscard]] QString found() const {
        for (std::size_t i = 0; i < 8; ++i) {
            if (!m_shapes[i] || !m_items[i]) {
                return QStringLiteral("missing shape or item %1").arg(i);
            }
        }
        return m_label && m_invert && m_sett && m_settItems && m_picture
                   ? QString()
                   : QStringLiteral("missing control");
    }

    [[nodiscard]] const Model& model() const { return m_model; }
    [[nodiscard]] QString history() const { return m_history.join(QStringLiteral("\n  ")); }

    QString step() {
        const int roll = m_random.bounded(100);
        if (roll < 55) {
            shapePress();
        } else if (roll < 72) {
            settPick();
        } else if (roll < 82) {
            invertToggle();
        } else if (roll < 86) {
            invertOtherButton();
        } else if (roll < 96) {
            offClick();
        } else {
            digitPreset();
        }
        // A right press on the code text opens its menu; the user dismisses it.
        while (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        return check();
    }

    // The state the window shows and keeps, against the model.
    [[nodiscard]] QString check() const {
        if (m_missingMenu) {
            return QStringLiteral("no preset in a menu on the code text");
        }
        if (m_form.segmentCode() != m_model.code) {
            return QStringLiteral("code %1, expected %2")
                .arg(m_form.segmentCode())
                .arg(m_model.code);
        }
        Masks masks{};
        std::copy(m_form.segmentMasks().begin(), m_form.segmentMasks().end(), masks.begin());
        if (masks != m_model.masks) {
            return QStringLiteral("masks %1, expected %2")
                .arg(MasksText(masks), MasksText(m_model.masks));
        }
        if (m_form.editedSegment() != m_model.edited) {
            return QStringLiteral("edited segment %1, expected %2")
                .arg(m_form.editedSegment())
                .arg(m_model.edited);
        }
        if (m_sett->isHidden() == m_model.settShown) {
            return QStringLiteral("bit list %1").arg(m_model.settShown ? "hidden" : "shown");
        }
        if (m_settItems->checkedId() != m_model.selected) {
            return QStringLiteral("bit %1 selected, expected %2")
                .arg(m_settItems->checkedId())
                .arg(m_model.selected);
        }
        if (m_invert->isChecked() != m_model.invert) {
            return QStringLiteral("Invert is %1").arg(m_invert->isChecked() ? "on" : "off");
        }
        if (m_label->text() != m_model.label()) {
            return QStringLiteral("label \"%1\", expected \"%2\"")
                .arg(m_label->text(), m_model.label());
        }
        for (std::size_t i = 0; i < 8; ++i) {
            const QColor expected = m_model.shownLit[i] ? kRed : kBlack;
            if (m_shapes[i]->fill() != expected) {
                return QStringLiteral("%1 filled %2")
                    .arg(kShapeNames[i], m_shapes[i]->fill().name());
            }
        }
        return {};
    }

    // What is on screen: each shape's inside in its fill and its outline black.
    [[nodiscard]] QString checkPixels() const {
        const QImage shot = m_form.grab().toImage();
        for (std::size_t i = 0; i < 8; ++i) {
            const QRect r = m_shapes[i]->geometry();
            const QColor fill = m_model.shownLit[i] ? kRed : kBlack;
            const QPoint inside[] = {r.center(), r.topLeft() + QPoint(1, 1),
                                     r.bottomRight() - QPoint(1, 1)};
            for (const QPoint p : inside) {
                if (shot.pixelColor(p) != fill) {
                    return QStringLiteral("%1 shows %2 at its inside")
                        .arg(kShapeNames[i], shot.pixelColor(p).name());
                }
            }
            for (const QPoint p : {r.topLeft(), r.bottomRight(), QPoint(r.center().x(), r.top())}) {
                if (shot.pixelColor(p) != kBlack) {
                    return QStringLiteral("%1 outline shows %2")
                        .arg(kShapeNames[i], shot.pixelColor(p).name());
                }
            }
        }
        return {};
    }

private:
    int uniform(int low, int high) { return m_random.bounded(low, high + 1); }
    bool chance(int percent) { return m_random.bounded(100) < percent; }

    void note(const QString& what) {
        m_history.append(what);
        if (m_history.size() > 12) {
            m_history.removeFirst();
        }
    }

    QWindow* window() const { return m_form.windowHandle(); }

    Qt::KeyboardModifiers modifiers() {
        static const Qt::KeyboardModifiers kChoices[] = {Qt::NoModifier,
                                                         Qt::NoModifier,
                                                         Qt::NoModifier,
                                                         Qt::ShiftModifier,
                                                         Qt::ControlModifier,
                                                         Qt::AltModifier,
                                                         Qt::ShiftModifier | Qt::AltModifier};
        return kChoices[m_random.bounded(int(std::size(kChoices)))];
    }

    void mouse(Qt::MouseButton button, bool twice, Qt::KeyboardModifiers mods, QPoint inForm) {
        if (twice) {
            QTest::mouseDClick(window(), button, mods, inForm);
        } else {
            QTest::mouseClick(window(), button, mods, inForm);
        }
    }

    static const char* ButtonName(Qt::MouseButton button) {
        return button == Qt::LeftButton ? "left" : button == Qt::MiddleButton ? "middle" : "right";
    }

    // A point inside the area of a button that takes clicks: its box and its text.
    QPoint clickablePoint(QAbstractButton* button, QStyle::SubElement element) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect hit =
            button->style()->subElementRect(element, &option, button) & button->rect();
        return {uniform(hit.left() + 1, hit.right() - 1), uniform(hit.top() + 1, hit.bottom() - 1)};
    }

    void shapePress() {
        const int shape = m_random.bounded(8);
        const int roll = m_random.bounded(100);
        const Qt::MouseButton button = roll < 40   ? Qt::LeftButton
                                       : roll < 60 ? Qt::MiddleButton
                                                   : Qt::RightButton;
        const bool twice = chance(20);
        const Qt::KeyboardModifiers mods = modifiers();
        SegmentShape* target = m_shapes[static_cast<std::size_t>(shape)];
        const QPoint local(uniform(0, target->width() - 1), uniform(0, target->height() - 1));
        note(QStringLiteral("%1 %2 on %3 at (%4,%5), modifiers 0x%6")
                 .arg(ButtonName(button), twice ? "double click" : "click", kShapeNames[shape])
                 .arg(local.x())
                 .arg(local.y())
                 .arg(uint(mods), 0, 16));
        mouse(button, twice, mods, target->mapTo(&m_form, local));
        // Both presses of a double click count.
        for (int n = twice ? 2 : 1; n > 0; --n) {
            m_model.press(shape, button);
        }
    }

    void settPick() {
        const int item = m_random.bounded(8);
        const bool twice = chance(15);
        QRadioButton* target = m_items[static_cast<std::size_t>(item)];
        const QPoint local = clickablePoint(target, QStyle::SE_RadioButtonClickRect);
        note(QStringLiteral("%1 bit Q%2 at (%3,%4) while the list is %5")
                 .arg(twice ? "double click" : "click")
                 .arg(item)
                 .arg(local.x())
                 .arg(local.y())
                 .arg(m_model.settShown ? "shown" : "hidden"));
        // When the list is hidden the click falls on the bare window.
        mouse(Qt::LeftButton, twice, {}, target->mapTo(&m_form, local));
        // The first click hides the list, so a second one lands beside it.
        m_model.pick(item);
    }

    void invertToggle() {
        const int roll = m_random.bounded(100);
        if (roll < 50) {
            const QPoint local = clickablePoint(m_invert, QStyle::SE_CheckBoxClickRect);
            note(QStringLiteral("click Invert at (%1,%2)").arg(local.x()).arg(local.y()));
            QTest::mouseClick(window(), Qt::LeftButton, {}, m_invert->mapTo(&m_form, local));
        } else if (roll < 75) {
            note(QStringLiteral("Space on Invert"));
            QTest::keyClick(m_invert, Qt::Key_Space);
        } else {
            note(QStringLiteral("Invert set by the program"));
            m_invert->setChecked(!m_invert->isChecked());
        }
        m_model.setInvert(!m_model.invert);
    }

    void invertOtherButton() {
        const Qt::MouseButton button = chance(50) ? Qt::RightButton : Qt::MiddleButton;
        const QPoint local = clickablePoint(m_invert, QStyle::SE_CheckBoxClickRect);
        note(QStringLiteral("%1 click on Invert").arg(ButtonName(button)));
        mouse(button, chance(20), {}, m_invert->mapTo(&m_form, local));
    }

    // Anywhere but on the controls; the picture is left alone, as it opens a modal box.
    void offClick() {
        QPoint p;
        for (;;) {
            p = QPoint(uniform(0, m_form.width() - 1), uniform(0, m_form.height() - 1));
            bool onControl =
                m_invert->geometry().adjusted(-1, -1, 1, 1).contains(p) ||
                m_picture->geometry().adjusted(-1, -1, 1, 1).contains(p) ||
                (m_model.settShown && m_sett->geometry().adjusted(-1, -1, 1, 1).contains(p));
            for (const SegmentShape* shape : m_shapes) {
                onControl = onControl || shape->geometry().contains(p);
            }
            // QTest takes (0, 0) for "no position" and clicks the middle of the window.
            if (!onControl && !p.isNull()) {
                break;
            }
        }
        const int roll = m_random.bounded(100);
        const Qt::MouseButton button = roll < 60   ? Qt::LeftButton
                                       : roll < 80 ? Qt::RightButton
                                                   : Qt::MiddleButton;
        const bool twice = chance(20);
        note(QStringLiteral("%1 %2 off the controls at (%3,%4)")
                 .arg(ButtonName(button), twice ? "double click" : "click")
                 .arg(p.x())
                 .arg(p.y()));
        mouse(button, twice, {}, p);
    }

    // A preset from the code text's menu sets the code to the glyph's masks alone.
    void digitPreset() {
        const auto glyph = static_cast<std::size_t>(m_random.bounded(18));
        const QPoint p(uniform(0, m_label->width() - 1), uniform(0, m_label->height() - 1));
        note(QStringLiteral("preset %1 from the menu at (%2,%3)")
                 .arg(QString::fromUtf8(segpick::kLetteredGlyphs[glyph].name))
                 .arg(p.x())
                 .arg(p.y()));
        mouse(Qt::RightButton, false, {}, m_label->mapTo(&m_form, p));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        auto* item = menu != nullptr
                         ? menu->findChild<QAction*>(QStringLiteral("ShowDigit%1").arg(glyph))
                         : nullptr;
        if (item == nullptr) {
            m_missingMenu = true;
            return;
        }
        item->trigger();
        m_model.code = segpick::LetteredCode(m_model.masks, glyph);
        m_model.showCode();
    }

    TForm1& m_form;
    QRandomGenerator& m_random;
    Model m_model;
    std::array<SegmentShape*, 8> m_shapes{};
    std::array<QRadioButton*, 8> m_items{};
    QLabel* m_label = nullptr;
    bool m_missingMenu = false;
    QCheckBox* m_invert = nullptr;
    QGroupBox* m_sett = nullptr;
    QButtonGroup* m_settItems = nullptr;
    QWidget* m_picture = nullptr;
    QStringList m_history;
};

// ---- settings files -------------------------------------------------------------------

// What a window started over a file should show, where the model knows it.
struct Prepared {
    QString what;
    QString kind() const { return what.section(QLatin1Char(' '), 0, 2); }
    std::optional<Model> loaded; // nothing: the model cannot tell, the window decides
};

// A mask written in one of the forms the file has always accepted, with its byte.
QByteArray MaskToken(QRandomGenerator& random, quint8& value) {
    const int roll = random.bounded(100);
    if (roll < 55) {
        value = static_cast<quint8>(random.bounded(256));
        QByteArray token = QByteArray::number(value);
        if (random.bounded(5) == 0) {
            token.prepend(QByteArray(random.bounded(1, 4), '0'));
        }
        if (random.bounded(8) == 0) {
            token.prepend('+');
        }
        return token;
    }
    if (roll < 70) { // a single bit, as the program writes them
        value = static_cast<quint8>(1 << random.bounded(8));
        return QByteArray::number(value);
    }
    if (roll < 85) {
        value = static_cast<quint8>(random.bounded(256));
        static const char* const kPrefixes[] = {"0x", "0X", "$", "x", "X"};
        QByteArray digits = QByteArray::number(value, 16);
        if (random.bounded(2) == 0) {
            digits = digits.toUpper();
        }
        return kPrefixes[random.bounded(5)] + digits;
    }
    if (roll < 93) { // larger numbers keep their low byte
        const qint64 big = random.bounded(256, 0x7FFFFFFF);
        value = static_cast<quint8>(big & 0xFF);
        return QByteArray::number(big);
    }
    const int negative = random.bounded(1, 256);
    value = static_cast<quint8>(256 - negative);
    return QByteArray::number(-negative);
}

QByteArray Blanks(QRandomGenerator& random, int least) {
    QByteArray blanks;
    for (int n = random.bounded(least, 4); n > 0; --n) {
        blanks += random.bounded(4) == 0 ? '\t' : ' ';
    }
    return blanks;
}

// A file of the accepted kind, possibly cut short by its end or by byte 26.
Prepared WellFormed(QRandomGenerator& random, QByteArray& bytes) {
    Model model;
    model.masks = {};
    const int written = random.bounded(4) == 0 ? random.bounded(9) : 8;
    const bool ctrlZ = written < 8 && random.bounded(2) == 0;
    bytes = Blanks(random, 0);
    for (int i = 0; i < written; ++i) {
        quint8 value = 0;
        bytes += MaskToken(random, value) + Blanks(random, 1);
        model.masks[static_cast<std::size_t>(i)] = value;
    }
    if (written < 8) {
        if (ctrlZ) {
            bytes += '\x1a';
            bytes += "  16  64\r\nTRUE\r\n"; // past the end: never read
        }
        return {QStringLiteral("file cut after %1 masks%2")
                    .arg(written)
                    .arg(ctrlZ ? " by byte 26" : ""),
                model};
    }
    if (random.bounded(4) == 0) {
        bytes += "junk after the masks";
    }
    bytes += random.bounded(4) == 0 ? "\r" : "\r\n";
    static const char* const kFlags[] = {"TRUE", "FALSE", "true", "t", "Tx", "F", "yes", "", "1"};
    const char* flag = kFlags[random.bounded(int(std::size(kFlags)))];
    model.invert = flag[0] == 'T' || flag[0] == 't';
    bytes += flag;
    if (random.bounded(3) == 0) {
        bytes += "\r\n";
    }
    if (random.bounded(4) == 0) {
        bytes += '\x1a';
        bytes += QByteArray(static_cast<qsizetype>(random.bounded(1, 40)), 'T');
    }
    return {QStringLiteral("well-formed file"), model};
}

QByteArray RandomBytes(QRandomGenerator& random, int length) {
    QByteArray bytes(length, '\0');
    for (char& b : bytes) {
        const int roll = random.bounded(100);
        static const char kCommon[] = " \t\r\n0123456789xX$-+TtF\x1a";
        b = roll < 40 ? static_cast<char>(random.bounded(256))
                      : kCommon[random.bounded(int(sizeof kCommon) - 1)];
    }
    return bytes;
}

bool IsFifo(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Clears whatever stands at the path.
void Remove(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink()) {
        QDir(path).removeRecursively();
    } else {
        QFile::remove(path);
        ::unlink(QFile::encodeName(path).constData()); // a FIFO or a dangling link
    }
}

QStringList Entries(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

} // namespace

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void randomEvents();
    void damagedSettingsFiles();

private:
    int m_bigStarts = 0;
    Prepared prepare(QRandomGenerator& random, const QString& folder, const QString& path,
                     const QString& bigFile);
};

void SoakTest::randomEvents() {
    const quint32 seed = SoakSeed();
    const int events = EnvCount("SOAK_EVENTS", kDefaultEvents);
    qInfo("seed 0x%08X, %d events (replay with SOAK_SEED and SOAK_EVENTS)", seed, events);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    TForm1 form(QFile::encodeName(folder.filePath(QStringLiteral("segpick.sav"))).toStdString());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QRandomGenerator random(seed);
    PickerSoak soak(form, random, Model{});
    QVERIFY2(soak.found().isEmpty(), qPrintable(soak.found()));
    QVERIFY2(soak.check().isEmpty(), qPrintable(soak.check()));
    for (int i = 0; i < events; ++i) {
        QString error = soak.step();
        if (error.isEmpty() && (i % 250 == 0 || i == events - 1)) {
            error = soak.checkPixels();
        }
        if (!error.isEmpty()) {
            QFAIL(qPrintable(QStringLiteral("seed 0x%1, event %2 of %3: %4\n  last events:\n  %5")
                                 .arg(seed, 8, 16, QLatin1Char('0'))
                                 .arg(i)
                                 .arg(events)
                                 .arg(error, soak.history())));
        }
    }
    QVERIFY(form.close());
    QCOMPARE(ReadFile(folder.filePath(QStringLiteral("segpick.sav"))), soak.model().file());
}

// Puts one kind of damage at the path; the folder holds nothing else but a link's target.
Prepared SoakTest::prepare(QRandomGenerator& random, const QString& folder, const QString& path,
                           const QString& bigFile) {
    Remove(path);
    Remove(folder + QStringLiteral("/target.sav"));
    Remove(folder + QStringLiteral("/missing.sav")); // a save through a dangling link made it
    const int roll = random.bounded(100);
    QByteArray bytes;
    // The first start always meets it; a second may come later, more would only cost time.
    if (m_bigStarts == 0 || (roll >= 68 && roll < 72 && m_bigStarts < 2)) {
        ++m_bigStarts;
        // Fifty megabytes of digits on the mask line, the flag after them: only the first MiB
        // is read, so the flag is never reached.
        if (::link(QFile::encodeName(bigFile).constData(), QFile::encodeName(path).constData()) !=
            0) {
            QFile::copy(bigFile, path);
        }
        Model model;
        model.masks = {};
        model.invert = false;
        return {QStringLiteral("50 MB of digits"), model};
    }
    if (roll < 8) {
        return {QStringLiteral("no file"), Model{}};
    }
    if (roll < 14) {
        WriteFile(path, {});
        Model zero;
        zero.masks = {};
        return {QStringLiteral("empty file"), zero};
    }
    if (roll < 40) {
        Prepared prepared = WellFormed(random, bytes);
        WriteFile(path, bytes);
        return prepared;
    }
    if (roll < 62) {
        WriteFile(path, RandomBytes(random, random.bounded(0, 400)));
        return {QStringLiteral("random bytes"), std::nullopt};
    }
    if (roll < 68) {
        QDir().mkpath(path);
        WriteFile(path + QStringLiteral("/inside"), "kept");
        return {QStringLiteral("a folder"), Model{}};
    }
    if (roll < 76) {
        QByteArray line;
        for (int i = 0; i < 40000; ++i) {
            line += "1 ";
        }
        WriteFile(path, line + "\r\nTRUE\r\n");
        Model model;
        model.masks = {1, 1, 1, 1, 1, 1, 1, 1};
        model.invert = true;
        return {QStringLiteral("a long mask line"), model};
    }
    if (roll < 82) {
        Prepared prepared = WellFormed(random, bytes);
        WriteFile(folder + QStringLiteral("/target.sav"), bytes);
        QFile::link(QStringLiteral("target.sav"), path);
        prepared.what = QStringLiteral("link to a ") + prepared.what;
        return prepared;
    }
    if (roll < 85) {
        QFile::link(QStringLiteral("missing.sav"), path);
        return {QStringLiteral("dangling link"), Model{}};
    }
    if (roll < 89) {
        ::mkfifo(QFile::encodeName(path).constData(), 0644);
        return {QStringLiteral("a FIFO"), Model{}};
    }
    if (roll < 93) {
        Prepared prepared = WellFormed(random, bytes);
        WriteFile(path, bytes);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                        QFileDevice::ReadOther);
        prepared.what = QStringLiteral("read-only ") + prepared.what;
        return prepared;
    }
    bytes = RandomBytes(random, random.bounded(1, 200));
    bytes.insert(random.bounded(0, static_cast<int>(bytes.size())), '\x1a');
    WriteFile(path, bytes);
    return {QStringLiteral("random bytes with byte 26"), std::nullopt};
}

void SoakTest::damagedSettingsFiles() {
    const quint32 seed = SoakSeed();
    const int restarts = EnvCount("SOAK_RESTARTS", kDefaultRestarts);
    qInfo("seed 0x%08X, %d restarts", seed, restarts);
    QRandomGenerator random(seed ^ 0xF11E5u);

    QTemporaryDir store; // outside the settings folder, which must hold nothing unexpected
    QVERIFY(store.isValid());
    const QString bigFile = store.filePath(QStringLiteral("digits"));
    {
        QFile big(bigFile);
        QVERIFY(big.open(QIODevice::WriteOnly));
        const QByteArray block = QByteArray("0123456789").repeated(100000);
        for (int i = 0; i < 50; ++i) {
            QCOMPARE(big.write(block), block.size());
        }
        QVERIFY(big.write("\r\nTRUE\r\n") == 8);
    }

    // The sanitizers slow the byte-by-byte read of the big file some thirty times.
    const qint64 startLimitMs = kSanitized ? 8000 : 1000;
    QTemporaryDir folderDir;
    QVERIFY(folderDir.isValid());
    const QString folder = folderDir.path();
    const QString path = folderDir.filePath(QStringLiteral("segpick.sav"));
    qint64 slowest = 0;
    QString slowestWhat;
    QMap<QString, int> kinds;

    for (int run = 0; run < restarts; ++run) {
        Prepared prepared = prepare(random, folder, path, bigFile);
        QString what = prepared.what;
        ++kinds[prepared.kind()];
        auto fail = [&](const QString& error) {
            return QStringLiteral("seed 0x%1, restart %2 over %3: %4")
                .arg(seed, 8, 16, QLatin1Char('0'))
                .arg(run)
                .arg(what, error)
                .toLocal8Bit();
        };

        QElapsedTimer clock;
        clock.start();
        auto form = std::make_unique<TForm1>(QFile::encodeName(path).toStdString());
        const qint64 elapsed = clock.elapsed();
        if (elapsed > slowest) {
            slowest = elapsed;
            slowestWhat = what;
        }
        QVERIFY2(elapsed < startLimitMs,
                 fail(QStringLiteral("start took %1 ms").arg(elapsed)).constData());

        Model start;
        if (prepared.loaded) {
            start = *prepared.loaded;
        } else { // whatever the window made of the bytes, it must look like a fresh start
            std::copy(form->segmentMasks().begin(), form->segmentMasks().end(),
                      start.masks.begin());
            start.invert = form->findChild<QCheckBox*>(QStringLiteral("CheckBox9"))->isChecked();
        }
        PickerSoak soak(*form, random, start);
        QVERIFY2(soak.found().isEmpty(), fail(soak.found()).constData());
        QString error = soak.check();
        QVERIFY2(error.isEmpty(), fail(QStringLiteral("after loading: ") + error).constData());

        if (random.bounded(2) == 0) {
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
            for (int n = random.bounded(1, 25); n > 0 && error.isEmpty(); --n) {
                error = soak.step();
            }
            QVERIFY2(
                error.isEmpty(),
                fail(error + QStringLiteral("\n  last events:\n  ") + soak.history()).constData());
        }
        if (random.bounded(5) == 0) { // the file is damaged again while the window is open
            what += QStringLiteral(", then ") + prepare(random, folder, path, bigFile).what;
        }

        const QFileInfo atClose(path);
        const bool folderAtPath = atClose.isDir() && !atClose.isSymLink();
        const bool fifoAtPath = IsFifo(path);
        const bool linkAtPath = atClose.isSymLink();
        const QString linkTarget = linkAtPath ? atClose.symLinkTarget() : QString();
        const bool writable =
            !atClose.exists() || ::access(QFile::encodeName(path).constData(), W_OK) == 0;
        const QByteArray bytesAtClose =
            atClose.isFile() && !writable ? ReadFile(path) : QByteArray();
        const QStringList entriesAtClose = Entries(folder);
        const QStringList insideAtClose = folderAtPath ? Entries(path) : QStringList();

        QVERIFY2(form->close(), fail(QStringLiteral("close refused")).constData());
        form.reset();

        const QFileInfo after(path);
        if (folderAtPath) {
            QVERIFY2(after.isDir() && Entries(path) == insideAtClose &&
                         ReadFile(path + QStringLiteral("/inside")) == "kept",
                     fail(QStringLiteral("the folder at the path was touched")).constData());
        } else if (fifoAtPath) {
            QVERIFY2(IsFifo(path),
                     fail(QStringLiteral("the FIFO at the path was replaced")).constData());
        } else if (!writable) {
            QVERIFY2(ReadFile(path) == bytesAtClose,
                     fail(QStringLiteral("a read-only file changed")).constData());
        } else {
            const QByteArray saved = ReadFile(path);
            QVERIFY2(saved == soak.model().file(),
                     fail(QStringLiteral("saved \"%1\", expected \"%2\"")
                              .arg(QString::fromLatin1(saved.left(80).toPercentEncoding(" ")),
                                   QString::fromLatin1(soak.model().file().toPercentEncoding(" "))))
                         .constData());
            // A link keeps pointing where it did, at a file or at none yet; the file behind it
            // is what gets replaced or made.
            if (linkAtPath) {
                QVERIFY2(after.isSymLink() && after.symLinkTarget() == linkTarget,
                         fail(QStringLiteral("the link was replaced")).constData());
            }
        }
        // A save leaves no temporary file behind, whether it went through or not.
        QStringList expected = entriesAtClose;
        if (!expected.contains(QStringLiteral("segpick.sav")) && writable) {
            expected << QStringLiteral("segpick.sav");
        }
        // A dangling link comes back with the file it names.
        if (linkAtPath && after.isSymLink() &&
            !entriesAtClose.contains(QFileInfo(after.symLinkTarget()).fileName())) {
            expected << QFileInfo(after.symLinkTarget()).fileName();
        }
        expected.sort();
        QVERIFY2(Entries(folder) == expected,
                 fail(QStringLiteral("folder holds %1, expected %2")
                          .arg(Entries(folder).join(','), expected.join(',')))
                     .constData());
    }
    QStringList seen;
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it) {
        seen << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
    }
    qInfo("slowest start %lld ms (%s); started over: %s", slowest, qPrintable(slowestWhat),
          qPrintable(seen.join(QStringLiteral(", "))));
}

QTEST_MAIN(SoakTest)
#include "SoakTest.moc"
