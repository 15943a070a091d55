#include "TestTables.h"
#include "Unit1.h"

#include <QCheckBox>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

using segpick::TForm1;

// Runs with only the fonts of the packages that the Debian package depends on (CMake writes
// the fontconfig set-up): there, as on a plain system, the window has to draw in the font it
// asks for, with every text whole.

namespace {

using segpick::test::kShapes;
using segpick::test::kStartMasks;

// The width that a line of text takes: its advance, or its ink where a glyph reaches past it.
int TextWidth(const QFontMetrics& metrics, const QString& text) {
    const QRect ink = metrics.boundingRect(text);
    return std::max(metrics.horizontalAdvance(text), ink.right() + 1) - std::min(0, ink.left());
}

QString Describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The widget lies wholly inside its parent, and that one inside its own up to the window.
QString OutsideItsParents(const QWidget* widget) {
    for (const QWidget* w = widget; !w->isWindow(); w = w->parentWidget()) {
        if (!w->parentWidget()->rect().contains(w->geometry())) {
            return QStringLiteral("%1 (%2) reaches out of %3 (0,0 %4x%5)")
                .arg(w->objectName(), Describe(w->geometry()), w->parentWidget()->objectName())
                .arg(w->parentWidget()->width())
                .arg(w->parentWidget()->height());
        }
    }
    return {};
}

// The title of a group box, as the style places it.
QRect TitleRect(const QGroupBox* box) {
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel,
                                        box);
}

QString ShownText(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(widget)) {
        return box->title();
    }
    return QStringLiteral("<%1>").arg(QString::fromLatin1(widget->metaObject()->className()));
}

// Where the style draws the text of a check box or a radio button.
QRect ContentsRect(const QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const bool radio = qobject_cast<const QRadioButton*>(button) != nullptr;
    return button->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
}

// Why the widget does not show its text whole, or nothing when it does.
QString TextCut(const QWidget* widget) {
    const QString text = ShownText(widget);
    const QFontMetrics metrics = widget->fontMetrics();
    const QString font = QFontInfo(widget->font()).family();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        const QRect room = label->contentsRect();
        const QSize needed(TextWidth(metrics, text), metrics.height());
        if (needed.width() > room.width() || needed.height() > room.height()) {
            return QStringLiteral("\"%1\" needs %2x%3 pixels, the label has %4x%5 (font %6)")
                .arg(text)
                .arg(needed.width())
                .arg(needed.height())
                .arg(room.width())
                .arg(room.height())
                .arg(font);
        }
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        // The text stands beside the indicator, where the style puts a button's contents, and
        // the button cuts off what reaches past its edge.
        const QRect room = ContentsRect(button) & button->rect();
        const QSize needed(TextWidth(metrics, text), metrics.height());
        if (needed.width() > room.width() || needed.height() > room.height()) {
            return QStringLiteral("\"%1\" needs %2x%3 pixels, the button has %4x%5 beside its "
                                  "indicator (font %6)")
                .arg(text)
                .arg(needed.width())
                .arg(needed.height())
                .arg(room.width())
                .arg(room.height())
                .arg(font);
        }
    } else if (const auto* box = qobject_cast<const QGroupBox*>(widget)) {
        const QRect title = TitleRect(box);
        if (!box->rect().contains(title) || title.width() < TextWidth(metrics, text)) {
            return QStringLiteral("the title \"%1\" (%2, %3 pixels) does not fit the frame "
                                  "(0,0 %4x%5, font %6)")
                .arg(text, Describe(title))
                .arg(TextWidth(metrics, text))
                .arg(box->width())
                .arg(box->height())
                .arg(font);
        }
    } else {
        return QStringLiteral("no check for %1").arg(ShownText(widget));
    }
    return {};
}

} // namespace

class PlainSystemTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fontsAreTheOnesAskedFor_data();
    void fontsAreTheOnesAskedFor();
    void codeShowsWhole_data();
    void codeShowsWhole();
    void textsShowWhole_data();
    void textsShowWhole();

private:
    void press(const QString& name, Qt::MouseButton button);

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<TForm1> m_form;
};

void PlainSystemTest::init() {
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_form = std::make_unique<TForm1>(
        QFile::encodeName(m_folder->filePath(QStringLiteral("segpick.sav"))).toStdString());
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void PlainSystemTest::cleanup() {
    m_form.reset();
    m_folder.reset();
}

// Presses go through the window, as a user's do.
void PlainSystemTest::press(const QString& name, Qt::MouseButton button) {
    auto* target = m_form->findChild<QWidget*>(name);
    QVERIFY(target != nullptr);
    QTest::mouseClick(m_form->windowHandle(), button, {},
                      target->mapTo(m_form.get(), target->rect().center()));
}

// Asked for by name, the font has to be the one Qt draws with, or the window's sizes, made for
// it, do not hold.
void PlainSystemTest::fontsAreTheOnesAskedFor_data() {
    QTest::addColumn<QString>("widget");
    QTest::addColumn<bool>("bold");
    QTest::newRow("window") << "Form1" << false;
    QTest::newRow("code") << "Label1" << true;
    QTest::newRow("Invert") << "CheckBox9" << false;
    QTest::newRow("Settings") << "Sett" << false;
    QTest::newRow("bit item") << "Q0" << false;
}

void PlainSystemTest::fontsAreTheOnesAskedFor() {
    QFETCH(QString, widget);
    QFETCH(bool, bold);
    const QWidget* target =
        m_form->objectName() == widget ? m_form.get() : m_form->findChild<QWidget*>(widget);
    QVERIFY(target != nullptr);
    const QString family = QStringLiteral("Liberation Sans");
    QCOMPARE(target->font().families().value(0, target->font().family()), family);
    const QFontInfo used(target->font());
    QCOMPARE(used.family(), family);
    QCOMPARE(used.bold(), bold);
    QCOMPARE(used.pixelSize(), 11);
}

void PlainSystemTest::codeShowsWhole_data() {
    QTest::addColumn<bool>("invert");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing lit") << false << 0x00 << QStringLiteral("0. ,   0x00");
    QTest::newRow("all lit") << false << 0xFF << QStringLiteral("255. ,   0xFF");
    QTest::newRow("widest letters") << false << 0xDD << QStringLiteral("221. ,   0xDD");
    QTest::newRow("inverted") << true << 0x00 << QStringLiteral("255. ,   0xFF");
    QTest::newRow("inverted, widest letters") << true << 0x22 << QStringLiteral("221. ,   0xDD");
}

// The code under the digit, at its widest, fits its label.
void PlainSystemTest::codeShowsWhole() {
    QFETCH(bool, invert);
    QFETCH(int, code);
    QFETCH(QString, text);
    if (invert) {
        press(QStringLiteral("CheckBox9"), Qt::LeftButton);
    }
    for (std::size_t i = 0; i < kShapes.size(); ++i) {
        if ((kStartMasks[i] & code) != 0) {
            press(QString::fromLatin1(kShapes[i].name), Qt::LeftButton);
        }
    }
    const auto* label = m_form->findChild<QLabel*>(QStringLiteral("Label1"));
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), text);
    const QString place = OutsideItsParents(label);
    QVERIFY2(place.isEmpty(), qPrintable(place));
    const QString cut = TextCut(label);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
}

void PlainSystemTest::textsShowWhole_data() {
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("text");
    QTest::newRow("CheckBox9") << QStringLiteral("CheckBox9") << QStringLiteral("Invert");
    QTest::newRow("Sett") << QStringLiteral("Sett") << QStringLiteral("Settings");
    for (int k = 0; k < 8; ++k) {
        const QString item = QStringLiteral("Q%1").arg(k);
        QTest::newRow(qPrintable(item)) << item << item;
    }
}

// The check box, and the group of bits that a right press on a segment opens, with its items.
void PlainSystemTest::textsShowWhole() {
    QFETCH(QString, widget);
    QFETCH(QString, text);
    press(QStringLiteral("SA"), Qt::RightButton);
    auto* target = m_form->findChild<QWidget*>(widget);
    QVERIFY(target != nullptr);
    QVERIFY(target->isVisible());
    QCOMPARE(ShownText(target), text);
    const QString place = OutsideItsParents(target);
    QVERIFY2(place.isEmpty(), qPrintable(place));
    const QString cut = TextCut(target);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
}

QTEST_MAIN(PlainSystemTest)
#include "PlainSystemTest.moc"
