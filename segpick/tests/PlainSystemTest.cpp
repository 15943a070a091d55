#include "TestTables.h"
#include "Unit1.h"
#include "desktop/tests/TextFit.h"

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
#include <optional>

using segpick::TForm1;

// Runs with only the fonts of the packages that the Debian package depends on (CMake writes
// the fontconfig set-up): there, as on a plain system, the window has to draw in the font it
// asks for, with every text whole.

namespace {

using segpick::test::kShapes;
using segpick::test::kStartMasks;

using displaytools::Describe;
using displaytools::OutsideItsParents;
using displaytools::ShownText;
using displaytools::TextWidth;

// Why the widget does not show its text whole, or nothing when it does.
QString TextCut(const QWidget* widget) {
    const QString text = ShownText(widget);
    if (const std::optional<QString> cut = displaytools::TextCutInLabelOrButton(widget, text)) {
        return *cut;
    }
    return QStringLiteral("no check for %1").arg(text);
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
