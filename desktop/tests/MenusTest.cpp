#include "desktop/Menus.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace displaytools;

// The context menus' items and copies, as both windows build them.
class MenusTest : public QObject {
    Q_OBJECT

private slots:
    void addedItem_data();
    void addedItem();
    void itemGoesWithItsMenu();
    void copyText_data();
    void copyText();
};

void MenusTest::addedItem_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::newRow("Latin") << QStringLiteral("Copy decimal") << QStringLiteral("CopyDecimal");
    QTest::newRow("Cyrillic") << QStringLiteral("Копировать код")
                              << QStringLiteral("CopyPickedCode");
    QTest::newRow("en dash") << QStringLiteral("Copy digit table 0–F")
                             << QStringLiteral("CopyDigitTable");
    QTest::newRow("one character") << QStringLiteral("-") << QStringLiteral("ShowDigit16");
}

// The item comes last, after what the menu had, with its text and name and no shortcut of its
// own; choosing it in the open menu runs what it is connected to, once.
void MenusTest::addedItem() {
    QFETCH(QString, text);
    QFETCH(QString, name);
    QMenu menu;
    menu.addAction(QStringLiteral("Before"));
    menu.addSeparator();
    QAction* item = AddMenuItem(&menu, text, name);
    QVERIFY(item != nullptr);
    QCOMPARE(menu.actions().size(), 3);
    QCOMPARE(menu.actions().last(), item);
    QCOMPARE(item->text(), text);
    QCOMPARE(item->objectName(), name);
    QCOMPARE(menu.findChild<QAction*>(name), item);
    QVERIFY(item->shortcut().isEmpty());
    QVERIFY(item->isEnabled());
    QVERIFY(!item->isCheckable());

    int runs = 0;
    QObject receiver;
    connect(item, &QAction::triggered, &receiver, [&runs] { ++runs; });
    QSignalSpy triggered(item, &QAction::triggered);
    menu.popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    menu.setActiveAction(item);
    QTest::keyClick(&menu, Qt::Key_Return);
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(runs, 1);
    QVERIFY(!menu.isVisible());
}

// An edit's menu is made for each request and deleted once closed: its items must go with it.
void MenusTest::itemGoesWithItsMenu() {
    auto* menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<QAction> item =
        AddMenuItem(menu, QStringLiteral("Копировать как массив C"), QStringLiteral("CopyCArray"));
    QCOMPARE(item->parent(), menu);
    menu->popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    menu->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(item.isNull());
}

void MenusTest::copyText_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("code") << QStringLiteral("0x7B");
    QTest::newRow("decimal") << QStringLiteral("255");
    QTest::newRow("C array") << QStringLiteral("{0x3F, 0x06, 0x5B, 0x4F}");
    QTest::newRow("C string") << QStringLiteral("\"\\xA8\\x70\\xB8\"");
    QTest::newRow("Cyrillic and a dash") << QStringLiteral("Привет – 0–F");
}

// The text replaces whatever the clipboard held.
void MenusTest::copyText() {
    QFETCH(QString, text);
    QGuiApplication::clipboard()->setText(QStringLiteral("held before"));
    CopyText(text);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
}

QTEST_MAIN(MenusTest)
#include "MenusTest.moc"
