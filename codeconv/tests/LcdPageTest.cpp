/*
 * Drives the page at index 1 of a live form with simulated keys, clicks and pastes, and checks two
 * separate paths. On the first, Timer1Timer() takes the line length from ComboBox9 and turns the
 * text of LabeledEdit3 into coded entries in Memo1, so the tests call it by hand after each change
 * they want to see. On the second, a click on Image2 outlines a cell and puts its code into Edit1
 * without a tick. Expected values come from literals, the rules tables and Qt's own Windows-1251
 * converter. A new form is built for each run, so only process-wide state such as the clipboard
 * carries over between tests.
 */
#include "FormFixture.h"
#include "TestTables.h"

#include "codes/Windows1251.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>

#include <array>

using namespace codeconv;

namespace {

// The start picture is computed pixel by pixel from the rule instead of loaded from a stored
// image, so a mismatch can be reported by its coordinates.
QRgb ExpectedInitialPixel(int x, int y) {
    return rules::IsInitiallyBlack(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
}

// Compares the picture with its start state plus a red outline from (l, t) to (r, b).
QString PictureDifference(const QImage& image, const QRect* frame) {
    // Six columns of 19 pixels and five rows of 25, plus one closing line each way: 6 * 19 + 1 =
    // 115 and 5 * 25 + 1 = 126. Checking this first keeps the pixel() calls below inside the
    // image.
    if (image.size() != QSize(115, 126)) {
        return QStringLiteral("size");
    }
    for (int y = 0; y < 126; ++y) {
        for (int x = 0; x < 115; ++x) {
            QRgb expected = ExpectedInitialPixel(x, y);
            // A null frame means that no cell is outlined, so the bare start state is expected.
            if (frame) {
                const QRect& f = *frame;
                // A QRect built from two corner points gives exactly those points back as its
                // edges, so both ends belong to the outline: cell 0 has its vertical lines at x =
                // 0 and x = 19.
                const bool vertical =
                    (x == f.left() || x == f.right()) && y >= f.top() && y <= f.bottom();
                const bool horizontal =
                    (y == f.top() || y == f.bottom()) && x >= f.left() && x <= f.right();
                if (vertical || horizontal) {
                    expected = qRgb(255, 0, 0);
                }
            }
            // The mask drops the alpha byte, so only the colour counts and both the 24-bit bitmap
            // and a grabbed 32-bit image can be passed in.
            if ((image.pixel(x, y) & 0xFFFFFF) != (expected & 0xFFFFFF)) {
                return QStringLiteral("pixel %1, %2").arg(x).arg(y);
            }
        }
    }
    // An empty result means equal. Callers compare it with QString(), so a failing test prints the
    // first differing pixel.
    return {};
}

QString Memo(const Ui& ui) {
    return ui.Memo1->toPlainText();
}

} // namespace

// Qt Test finds the tests as private slots and pairs each one with the slot of the same name plus
// "_data", so both names must be changed together. A test with rows runs once per row.
class LcdPageTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void memoAfterTick_data();
    void memoAfterTick();
    void memoCodesEachRussianLetter_data();
    void memoCodesEachRussianLetter();
    void encodingAgreesWithQt();
    void limitRefusesTyping_data();
    void limitRefusesTyping();
    void limitNeverShortensText();
    void refusedEditKeepsUndoHistory_data();
    void refusedEditKeepsUndoHistory();
    void pasteIsCutToWhatFits();
    void pasteStopsAtLineBreak_data();
    void pasteStopsAtLineBreak();
    void limitCountsCharactersNotUnits();
    void noSelectedLineLengthKeepsLimit();
    void longTextBeforeFirstTick();
    void memoRebuiltAndKeptOnOtherPages();
    void memoKeepsSelectionButNotEdits();
    void memoKeepsSelectionOverCharactersTheDocumentAlters_data();
    void memoKeepsSelectionOverCharactersTheDocumentAlters();
    void pictureAtStart();
    void pictureHas24BitsPerPixel();
    void pickerClicks_data();
    void pickerClicks();
    void nextPickTurnsPreviousFrameBlack();
    void gridLineClicks();
    void noTooltipOnGridLines_data();
    void noTooltipOnGridLines();
    void symbolDescriptions_data();
    void symbolDescriptions();

private:
    // Owns the window under test. m_ui is filled from this form and has to be looked up again
    // whenever the form is replaced.
    std::unique_ptr<TForm1> m_form;
    Ui m_ui;
};

// Qt Test calls this before each test and before each data row. The new form has to exist before
// its widgets are looked up, and page 1 has to be current because a tick leaves the memo alone on
// the other pages.
void LcdPageTest::init() {
    m_form = ShownForm();
    m_ui = Ui(m_form.get());
    m_ui.PageControl1->setCurrentIndex(1);
}

// An entry is "0x", two upper-case hex digits, the character in brackets and two spaces. The Latin
// and the Russian A share code 0x41 but keep their own character, and whatever Windows-1251 lacks
// is coded 0x3F, the code of '?'.
void LcdPageTest::memoAfterTick_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("memo");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("Hi 42") << "Hi 42"
                           << "0x48(H)  0x69(i)  0x20( )  0x34(4)  0x32(2)  ";
    QTest::newRow("Привет") << QStringLiteral("Привет")
                            << QStringLiteral(
                                   "0xA8(П)  0x70(р)  0xB8(и)  0xB3(в)  0x65(е)  0xBF(т)  ");
    QTest::newRow("latin and russian A")
        << QStringLiteral("AА") << QStringLiteral("0x41(A)  0x41(А)  ");
    QTest::newRow("Ёё") << QStringLiteral("Ёё") << QStringLiteral("0xA2(Ё)  0xB5(ё)  ");
    QTest::newRow("numero") << QStringLiteral("№") << QStringLiteral("0xB9(№)  ");
    QTest::newRow("not in the code page") << QStringLiteral("ß") << QStringLiteral("0x3F(ß)  ");
    QTest::newRow("emoji") << QStringLiteral("😀") << QStringLiteral("0x3F(😀)  ");
}

void LcdPageTest::memoAfterTick() {
    QFETCH(QString, text);
    QFETCH(QString, memo);
    // Text put in beforehand makes the "empty" row meaningful: the tick has to clear the memo, not
    // merely leave it empty.
    m_ui.Memo1->setPlainText(QStringLiteral("typed into the memo"));
    TypeText(m_ui.LabeledEdit3, text);
    m_form->Timer1Timer();
    QCOMPARE(Memo(m_ui), memo);
    // The entries form one paragraph, and any line breaks seen on screen come from wrapping alone.
    QVERIFY(!Memo(m_ui).contains(QLatin1Char('\n')));
}

// Every Russian letter, in both cases, gets the character generator's code from the letter
// table; the letter itself comes from Qt's converter.
void LcdPageTest::memoCodesEachRussianLetter_data() {
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("memo");
    for (const rules::LetterCode& entry : rules::kRussianLetters) {
        QStringDecoder decoder("windows-1251");
        const QString letter = decoder(QByteArray(1, static_cast<char>(entry.cp1251)));
        // Padding to two digits keeps the form of the entry for codes below 0x10. For П the table
        // gives 0xA8, which becomes "0xA8(П)  ".
        const QString code = QString::number(entry.lcd, 16).toUpper().rightJustified(2, u'0');
        QTest::addRow("%s 0x%X", letter.toUtf8().constData(), entry.cp1251)
            << letter << QStringLiteral("0x%1(%2)  ").arg(code, letter);
    }
}

void LcdPageTest::memoCodesEachRussianLetter() {
    QFETCH(QString, letter);
    QFETCH(QString, memo);
    // Guards the table itself: a byte that did not decode to exactly one character would make the
    // expected entry meaningless.
    QCOMPARE(letter.size(), 1);
    TypeText(m_ui.LabeledEdit3, letter);
    m_form->Timer1Timer();
    QCOMPARE(Memo(m_ui), memo);
}

void LcdPageTest::encodingAgreesWithQt() {
    // The core's code page table against Qt's converter for every character of the BMP. A
    // fresh encoder per character, since an encoder's error flag stays set once raised.
    std::array<bool, 256> reached{};
    // Zero is left out because it cannot be typed, and the surrogate range is skipped because its
    // values are not characters on their own.
    for (char32_t u = 1; u < 0x10000; ++u) {
        if (u >= 0xD800 && u < 0xE000) {
            continue;
        }
        QStringEncoder encoder("windows-1251");
        QVERIFY(encoder.isValid());
        const QByteArray bytes = encoder.encode(QString::fromUcs4(&u, 1));
        // A '?' byte counts as a real mapping only for U+003F itself; for any other character it
        // is a substitute. U+00DF, for instance, is unmapped, so 0x3F is expected, as in the ß row
        // of memoAfterTick_data().
        const bool mapped =
            bytes.size() == 1 && !encoder.hasError() && (bytes[0] != '?' || u == U'?') && u != 0x98;
        // U+0098 is a control code that Qt round-trips through the unassigned byte 0x98; the
        // core treats it as having no Windows-1251 form, like every other unassigned one.
        const Byte expected = mapped ? static_cast<Byte>(bytes[0]) : Byte('?');
        if (displaytools::ToWindows1251(u) != expected) {
            QFAIL(qPrintable(QStringLiteral("U+%1: Qt %2, core %3")
                                 .arg(uint(u), 4, 16, QLatin1Char('0'))
                                 .arg(expected, 2, 16)
                                 .arg(displaytools::ToWindows1251(u), 2, 16)));
        }
        // Remembers which bytes some character maps to. The comparison above works from character
        // to byte; the loop below uses this to check that no byte was left out.
        if (mapped) {
            reached[expected] = true;
        }
    }
    // Every byte but the unassigned 0x98 (and 0, which is not typed) has a character.
    for (int byte = 1; byte < 256; ++byte) {
        QVERIFY2(reached[static_cast<std::size_t>(byte)] == (byte != 0x98),
                 qPrintable(QString::number(byte, 16)));
    }
}

void LcdPageTest::limitRefusesTyping_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("limit");
    // The row number serves both as the item index in ComboBox9 and as the index into the table of
    // lengths, so the two must stay in the same order.
    for (int i = 0; i < int(rules::kLineLengths.size()); ++i) {
        QTest::addRow("item %d", i) << i << rules::kLineLengths[static_cast<std::size_t>(i)];
    }
}

void LcdPageTest::limitRefusesTyping() {
    QFETCH(int, item);
    QFETCH(int, limit);
    m_ui.ComboBox9->setCurrentIndex(item);
    // Choosing an item is not enough by itself; the tests tick before they rely on the new limit.
    m_form->Timer1Timer();
    QCOMPARE(int(m_form->LineLength), limit);
    // Five characters too many are typed, so the end has to be refused: with a limit of 8, 13 are
    // typed and 8 stay.
    TypeText(m_ui.LabeledEdit3, QString(limit + 5, QLatin1Char('x')));
    QCOMPARE(m_ui.LabeledEdit3->text().size(), limit);
}

// Lowering the limit below the present length must not cut the text. It only blocks edits that
// would add to it, while deleting and replacing still work.
void LcdPageTest::limitNeverShortensText() {
    m_ui.ComboBox9->setCurrentIndex(5);
    m_form->Timer1Timer();
    const QString thirty = QStringLiteral("Привет мир, это тридцать симв!");
    QCOMPARE(thirty.size(), 30);
    TypeText(m_ui.LabeledEdit3, thirty);
    m_ui.ComboBox9->setCurrentIndex(0);
    m_form->Timer1Timer();
    QCOMPARE(m_ui.LabeledEdit3->text(), thirty);
    // Each entry ends in two spaces, and the entry of a space, "0x20( )  ", holds only one such
    // pair, so counting pairs counts entries. All 30 characters are coded although the limit is
    // now 8.
    QCOMPARE(Memo(m_ui).count(QStringLiteral("  ")), 30);

    // Further typing is refused; deleting still works, and nothing grows back past 8.
    TypeText(m_ui.LabeledEdit3, QStringLiteral("x"));
    QCOMPARE(m_ui.LabeledEdit3->text(), thirty);
    // One deletion leaves 29 characters, still over 8, so the next key is refused as well.
    QTest::keyClick(m_ui.LabeledEdit3, Qt::Key_Backspace);
    QCOMPARE(m_ui.LabeledEdit3->text(), thirty.left(29));
    TypeText(m_ui.LabeledEdit3, QStringLiteral("x"));
    QCOMPARE(m_ui.LabeledEdit3->text(), thirty.left(29));
    // With everything selected the first key replaces all 29 characters, which brings the text
    // under the limit. Typing then goes on to "abcdefgh", and "ijk" is refused.
    m_ui.LabeledEdit3->selectAll();
    TypeText(m_ui.LabeledEdit3, QStringLiteral("abcdefghijk"));
    QCOMPARE(m_ui.LabeledEdit3->text(), QStringLiteral("abcdefgh"));
}

void LcdPageTest::refusedEditKeepsUndoHistory_data() {
    QTest::addColumn<int>("lengthIndex"); // in force while typing the text; then 8
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refused"); // "key" or "paste"
    QTest::newRow("key at the limit") << 0 << "abcdefgh"
                                      << "key";
    QTest::newRow("paste at the limit") << 0 << "abcdefgh"
                                        << "paste";
    QTest::newRow("key over a lowered limit")
        << 5 << QStringLiteral("Привет мир, это тридцать симв!") << "key";
}

// A refused edit must leave no trace: text, cursor and undo history stay as they were, whether it
// came from a key or a paste.
void LcdPageTest::refusedEditKeepsUndoHistory() {
    QFETCH(int, lengthIndex);
    QFETCH(QString, text);
    QFETCH(QString, refused);
    LimitedLineEdit* edit = m_ui.LabeledEdit3;
    m_ui.ComboBox9->setCurrentIndex(lengthIndex);
    m_form->Timer1Timer();
    TypeText(edit, text);
    // In the first two rows this changes nothing. In the third it lowers the limit beneath a text
    // of 30 characters that is already there.
    m_ui.ComboBox9->setCurrentIndex(0);
    m_form->Timer1Timer();

    if (refused == QLatin1String("key")) {
        TypeText(edit, QStringLiteral("x"));
    } else {
        QGuiApplication::clipboard()->setText(QStringLiteral("xyz"));
        QTest::keySequence(edit, QKeySequence::Paste);
    }
    QCOMPARE(edit->text(), text);
    QCOMPARE(edit->cursorPosition(), text.size());
    // Putting the old text back with setText() would satisfy the text check but clear the undo
    // history, which this line and the undo below would catch.
    QVERIFY(edit->isUndoAvailable());

    QTest::keySequence(edit, QKeySequence::Undo); // takes back the typing
    QCOMPARE(edit->text(), QString());
    // Typing after the refusal is still refused and still undoable.
    TypeText(edit, QStringLiteral("abcdefgh"));
    TypeText(edit, QStringLiteral("y"));
    QCOMPARE(edit->text(), QStringLiteral("abcdefgh"));
    QTest::keySequence(edit, QKeySequence::Undo);
    QCOMPARE(edit->text(), QString());
}

// A paste that is too long is shortened, not refused as a whole. With 4 of 8 characters used,
// "ПРИВ" goes in at position 2, what follows the cursor is kept, and the cursor ends at 2 + 4 = 6.
void LcdPageTest::pasteIsCutToWhatFits() {
    m_form->Timer1Timer(); // limit 8
    TypeText(m_ui.LabeledEdit3, QStringLiteral("abcd"));
    m_ui.LabeledEdit3->setCursorPosition(2);
    QGuiApplication::clipboard()->setText(QStringLiteral("ПРИВЕТ"));
    QTest::keySequence(m_ui.LabeledEdit3, QKeySequence::Paste);
    QCOMPARE(m_ui.LabeledEdit3->text(), QStringLiteral("abПРИВcd"));
    QCOMPARE(m_ui.LabeledEdit3->cursorPosition(), 6);

    // A paste over a selection replaces it and is cut to the room left.
    m_ui.LabeledEdit3->setSelection(0, 2);
    // The two selected characters do not count, since the paste replaces them: 6 remain, so only
    // "01" fits.
    QGuiApplication::clipboard()->setText(QStringLiteral("0123456789"));
    QTest::keySequence(m_ui.LabeledEdit3, QKeySequence::Paste);
    QCOMPARE(m_ui.LabeledEdit3->text(), QStringLiteral("01ПРИВcd"));
}

// A one-line box keeps a pasted text up to its first line break, with or without a limit.
void LcdPageTest::pasteStopsAtLineBreak_data() {
    QTest::addColumn<int>("lengthIndex");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("text");
    QTest::newRow("LF, fits") << 5 << "Да\nНет"
                              << "abДаcd";
    QTest::newRow("CR LF, fits") << 5 << "Да\r\nНет"
                                 << "abДаcd";
    // Both cuts apply here. The line break leaves "ДаДаДа", and the room of 8 - 4 = 4 characters
    // then leaves "ДаДа".
    QTest::newRow("CR, cut by the limit too") << 0 << "ДаДаДа\rНет"
                                              << "abДаДаcd";
    // Nothing stands before the break, so the paste adds nothing and the text stays as it was.
    QTest::newRow("break first") << 5 << "\nНет"
                                 << "abcd";
}

void LcdPageTest::pasteStopsAtLineBreak() {
    QFETCH(int, lengthIndex);
    QFETCH(QString, pasted);
    QFETCH(QString, text);
    m_ui.ComboBox9->setCurrentIndex(lengthIndex);
    m_form->Timer1Timer();
    TypeText(m_ui.LabeledEdit3, QStringLiteral("abcd"));
    m_ui.LabeledEdit3->setCursorPosition(2);
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keySequence(m_ui.LabeledEdit3, QKeySequence::Paste);
    QCOMPARE(m_ui.LabeledEdit3->text(), text);
    m_form->Timer1Timer();
    // No line feed may get into the text, where it would show up as an entry of its own.
    QVERIFY(!Memo(m_ui).contains(QStringLiteral("0x0A")));
}

// An emoji takes two UTF-16 units but counts as one character. Seven letters and one emoji
// therefore fill the limit of 8, although the string holds 9 units.
void LcdPageTest::limitCountsCharactersNotUnits() {
    m_form->Timer1Timer(); // limit 8
    const QString emoji = QStringLiteral("😀");
    TypeText(m_ui.LabeledEdit3, QStringLiteral("abcdefg"));
    QGuiApplication::clipboard()->setText(emoji + emoji);
    QTest::keySequence(m_ui.LabeledEdit3, QKeySequence::Paste);
    // One emoji fits, whole: never half of a surrogate pair.
    QCOMPARE(m_ui.LabeledEdit3->text(), QStringLiteral("abcdefg") + emoji);
    m_form->Timer1Timer();
    // The memo counts in the same way: one entry for the emoji, not one for each half.
    QCOMPARE(Memo(m_ui).count(QStringLiteral("  ")), 8);
    QVERIFY(Memo(m_ui).endsWith(QStringLiteral("0x3F(😀)  ")));
}

// Text in the combo box that matches no item leaves nothing selected, and a tick then has to keep
// the last valid length, 16 here.
void LcdPageTest::noSelectedLineLengthKeepsLimit() {
    m_ui.ComboBox9->setCurrentIndex(2);
    m_form->Timer1Timer();
    QComboBox* box = m_ui.ComboBox9;
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("33"));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QCOMPARE(SelectedItem(box), -1);
    // An editable QComboBox by default adds typed text as a new item on Return; the count shows
    // that this one does not.
    QCOMPARE(box->count(), 6);
    m_form->Timer1Timer();
    QCOMPARE(int(m_form->LineLength), 16);
    QCOMPARE(m_ui.LabeledEdit3->lengthLimit(), 16);
}

void LcdPageTest::longTextBeforeFirstTick() {
    // No limit before the first refresh; only the first 40 characters are coded.
    const QString text = QString(39, QLatin1Char('a')) + QStringLiteral("ЯЖZZ");
    // 43 characters, more than any tick codes. The 40th is Я, so the memo has to end with its
    // entry, and Ж and the two Z get none.
    TypeText(m_ui.LabeledEdit3, text);
    QCOMPARE(m_ui.LabeledEdit3->text(), text);
    m_ui.ComboBox9->setCurrentIndex(5);
    m_form->Timer1Timer();
    QCOMPARE(m_ui.LabeledEdit3->text(), text);
    QCOMPARE(Memo(m_ui).count(QStringLiteral("  ")), 40);
    QVERIFY(Memo(m_ui).endsWith(QStringLiteral("0x61(a)  0xB1(Я)  ")));
}

// Only a tick on page 1 rebuilds the memo. The input is cleared while another page is shown, so an
// unwanted rebuild there would show as an empty memo.
void LcdPageTest::memoRebuiltAndKeptOnOtherPages() {
    TypeText(m_ui.LabeledEdit3, QStringLiteral("Ёж"));
    m_form->Timer1Timer();
    const QString memo = Memo(m_ui);
    QCOMPARE(memo, QStringLiteral("0xA2(Ё)  0xB6(ж)  "));

    m_ui.PageControl1->setCurrentIndex(2);
    m_ui.LabeledEdit3->clear();
    m_form->Timer1Timer();
    QCOMPARE(Memo(m_ui), memo);
    m_ui.PageControl1->setCurrentIndex(0);
    m_form->Timer1Timer();
    QCOMPARE(Memo(m_ui), memo);

    m_ui.PageControl1->setCurrentIndex(1);
    m_form->Timer1Timer();
    QCOMPARE(Memo(m_ui), QString());
}

// Unchanged entries keep the user's selection, cursor and scroll position, so they can be
// selected and copied; whatever the user types into the memo is gone at the next tick.
void LcdPageTest::memoKeepsSelectionButNotEdits() {
    TypeText(m_ui.LabeledEdit3, QStringLiteral("Жук"));
    m_form->Timer1Timer();
    const QString memo = Memo(m_ui);
    // The revision number of a document grows with each change, so an equal number proves that the
    // tick wrote nothing, not even the same text again.
    const int revision = m_ui.Memo1->document()->revision();
    m_form->Timer1Timer();
    QCOMPARE(m_ui.Memo1->document()->revision(), revision);

    QTextCursor cursor = m_ui.Memo1->textCursor();
    cursor.setPosition(3);
    m_ui.Memo1->setTextCursor(cursor);
    m_form->Timer1Timer();
    QCOMPARE(m_ui.Memo1->textCursor().position(), 3);

    m_ui.Memo1->setFocus();
    QTest::keyClick(m_ui.Memo1, Qt::Key_A, Qt::ControlModifier);
    for (int tick = 0; tick < 3; ++tick) {
        m_form->Timer1Timer();
    }
    QCOMPARE(m_ui.Memo1->textCursor().selectedText(), memo);
    // Emptied first, so that text left by an earlier copy cannot pass for the result of Ctrl+C.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(m_ui.Memo1, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), memo);

    cursor.setPosition(9);
    // The copied cursor has no selection, so setting it drops the one made by Ctrl+A. The typed x
    // is then inserted and does not replace the whole memo.
    m_ui.Memo1->setTextCursor(cursor);
    TypeText(m_ui.Memo1, QStringLiteral("x"));
    QVERIFY(Memo(m_ui) != memo);
    m_form->Timer1Timer();
    QCOMPARE(Memo(m_ui), memo);
    // A rewrite puts the cursor at the start and leaves no undo step, so the user cannot bring the
    // discarded edit back with Undo.
    QCOMPARE(m_ui.Memo1->textCursor().position(), 0);
    QVERIFY(!m_ui.Memo1->document()->isUndoAvailable());

    // New entries replace the old ones, selection and all.
    m_ui.Memo1->selectAll();
    TypeText(m_ui.LabeledEdit3, QStringLiteral("а"));
    m_form->Timer1Timer();
    QCOMPARE(Memo(m_ui), memo + QStringLiteral("0x61(а)  "));
    QVERIFY(!m_ui.Memo1->textCursor().hasSelection());
}

// The memo's document gives U+FDD0 and U+FDD1 back as other characters, so the memo never
// holds exactly the text written; it must still be left alone while nothing changes.
void LcdPageTest::memoKeepsSelectionOverCharactersTheDocumentAlters_data() {
    // The first column is the text to paste; the second is a different text that must lead to
    // different entries later in the test.
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("changed");
    QTest::newRow("U+FDD0") << QStringLiteral("a\uFDD0b") << QStringLiteral("a\uFDD0bc");
    QTest::newRow("U+FDD1") << QStringLiteral("a\uFDD1b") << QStringLiteral("\uFDD1a");
    QTest::newRow("both, and a space")
        << QStringLiteral("\uFDD0 \uFDD1") << QStringLiteral("\uFDD1  \uFDD0");
}

void LcdPageTest::memoKeepsSelectionOverCharactersTheDocumentAlters() {
    QFETCH(QString, pasted);
    QFETCH(QString, changed);
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keySequence(m_ui.LabeledEdit3, QKeySequence::Paste);
    QCOMPARE(m_ui.LabeledEdit3->text(), pasted);
    m_form->Timer1Timer();
    // The raw text is read because toPlainText() converts some special characters. It serves as
    // the reference for later comparisons, since the altered characters rule out a literal.
    const QString memo = m_ui.Memo1->document()->toRawText();
    // Neither special character exists in Windows-1251, so each gives an entry with code 0x3F. The
    // total below uses size(), which works because every character in these rows is a single
    // UTF-16 unit.
    QCOMPARE(memo.count(QStringLiteral("0x3F(")),
             pasted.count(QChar(0xFDD0)) + pasted.count(QChar(0xFDD1)));
    QCOMPARE(memo.count(QStringLiteral("  ")), pasted.size());

    QTextCursor cursor = m_ui.Memo1->textCursor();
    cursor.setPosition(2);
    // An entry is nine characters long, so 2 to 12 runs from inside the first entry into the
    // second. An anchor that differs from the position also shows whether the direction of the
    // selection survives.
    cursor.setPosition(12, QTextCursor::KeepAnchor);
    m_ui.Memo1->setTextCursor(cursor);
    const QString selected = m_ui.Memo1->textCursor().selectedText();
    // Attached only after the text and the selection are in place, so it records nothing but what
    // the three ticks do.
    QSignalSpy changes(m_ui.Memo1->document(), &QTextDocument::contentsChange);
    const int revision = m_ui.Memo1->document()->revision();
    for (int tick = 0; tick < 3; ++tick) {
        m_form->Timer1Timer();
    }
    QCOMPARE(changes.count(), 0);
    QCOMPARE(m_ui.Memo1->document()->revision(), revision);
    QCOMPARE(m_ui.Memo1->textCursor().anchor(), 2);
    QCOMPARE(m_ui.Memo1->textCursor().position(), 12);
    QCOMPARE(m_ui.Memo1->textCursor().selectedText(), selected);

    // Typed into the memo, gone at the next tick.
    cursor.setPosition(9);
    m_ui.Memo1->setTextCursor(cursor);
    TypeText(m_ui.Memo1, QStringLiteral("x"));
    QVERIFY(m_ui.Memo1->document()->toRawText() != memo);
    m_form->Timer1Timer();
    QCOMPARE(m_ui.Memo1->document()->toRawText(), memo);
    QVERIFY(!m_ui.Memo1->document()->isUndoAvailable());

    // Other entries replace these, though the memo is still as the last write left it.
    m_ui.LabeledEdit3->setText(changed);
    m_form->Timer1Timer();
    const QString next = m_ui.Memo1->document()->toRawText();
    // An untouched memo is no reason to skip the write: the new entries also have to be compared
    // with those written last.
    QVERIFY(next != memo);
    QCOMPARE(next.count(QStringLiteral("  ")), changed.size());
    // And back.
    m_ui.LabeledEdit3->setText(pasted);
    m_form->Timer1Timer();
    // The same input has to give the same raw text again, altered characters included.
    QCOMPARE(m_ui.Memo1->document()->toRawText(), memo);
}

void LcdPageTest::pictureAtStart() {
    QCOMPARE(PictureDifference(m_ui.Image2->bitmap(), nullptr), QString());
    QVERIFY(m_ui.Edit1->text().isEmpty());
}

void LcdPageTest::pictureHas24BitsPerPixel() {
    QCOMPARE(m_ui.Image2->bitmap().format(), QImage::Format_RGB888);
    QCOMPARE(m_ui.Image2->bitmap().depth(), 24);
    // The click has to draw into the existing 24-bit bitmap; replacing it with one of another
    // format would fail the next check.
    Click(m_ui.Image2, {5, 5}); // drawing keeps the bitmap as it is
    QCOMPARE(m_ui.Image2->bitmap().format(), QImage::Format_RGB888);
    const QRect frame(QPoint(0, 0), QPoint(19, 25));
    QCOMPARE(PictureDifference(m_ui.Image2->bitmap(), &frame), QString());
    // The picture shows the bitmap as drawn.
    const QImage shown = m_ui.Image2->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The size check in PictureDifference() makes this comparison valid only at a scale factor of
    // 1, where the grab has as many pixels as the bitmap.
    QCOMPARE(PictureDifference(shown, &frame), QString());
}

void LcdPageTest::pickerClicks_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QString>("text");
    // Gives the outline of a cell, grid lines included, so neighbours share a line. Index 8 is
    // column 2, row 1, which gives (38, 25) to (57, 50).
    auto cell = [](int index) {
        const int c = index % 6;
        const int r = index / 6;
        return QRect(QPoint(19 * c, 25 * r), QPoint(19 * c + 19, 25 * r + 25));
    };
    QTest::newRow("top-left") << QPoint(5, 5) << cell(0) << " 0x7B";
    QTest::newRow("bottom-right") << QPoint(100, 110) << cell(29) << " 0xFF";
    QTest::newRow("index 28") << QPoint(80, 110) << cell(28) << " 0xF4";
    QTest::newRow("index 8") << QPoint(40, 30) << cell(8) << " 0xCC";
    QTest::newRow("index 9") << QPoint(60, 30) << cell(9) << " 0xCE";
    // Several points lie right beside a grid line: (113, 49) is the last interior pixel of cell
    // 11, and (39, 51) below is the first of cell 14. A hit test that is off by one would fail
    // there.
    QTest::newRow("index 11") << QPoint(113, 49) << cell(11) << " 0xD1";
    QTest::newRow("index 14") << QPoint(39, 51) << cell(14) << " 0xD6";
    QTest::newRow("index 22") << QPoint(77, 76) << cell(22) << " 0xDE";
    QTest::newRow("index 23") << QPoint(100, 99) << cell(23) << " 0xE8";
    QTest::newRow("index 25") << QPoint(20, 101) << cell(25) << " 0xED";
}

void LcdPageTest::pickerClicks() {
    QFETCH(QPoint, point);
    QFETCH(QRect, frame);
    QFETCH(QString, text);
    Click(m_ui.Image2, point);
    QCOMPARE(m_ui.Edit1->text(), text);
    QCOMPARE(PictureDifference(m_ui.Image2->bitmap(), &frame), QString());
    // The same cell again changes nothing.
    Click(m_ui.Image2, point);
    // On a repeated click the old and the new outline are the same one, so turning the old one
    // black after drawing the new one would lose it.
    QCOMPARE(m_ui.Edit1->text(), text);
    QCOMPARE(PictureDifference(m_ui.Image2->bitmap(), &frame), QString());
}

// Cells 0 and 7 touch at the pixel (19, 25), which belongs to both outlines. It has to end up red,
// so the old outline must be blackened before the new one is drawn.
void LcdPageTest::nextPickTurnsPreviousFrameBlack() {
    Click(m_ui.Image2, {5, 5});
    Click(m_ui.Image2, {30, 40});
    const QRect second(QPoint(19, 25), QPoint(38, 50));
    QCOMPARE(PictureDifference(m_ui.Image2->bitmap(), &second), QString());
    QCOMPARE(m_ui.Edit1->text(), QStringLiteral(" 0xCB"));
}

// A click on a line selects nothing new but still writes a code: that of index 0 while no cell has
// been hit, and that of the last hit cell afterwards.
void LcdPageTest::gridLineClicks() {
    // Before any hit: the code of index 0 and no red pixel.
    Click(m_ui.Image2, {19, 10});
    QCOMPARE(m_ui.Edit1->text(), QStringLiteral(" 0x7B"));
    QCOMPARE(PictureDifference(m_ui.Image2->bitmap(), nullptr), QString());
    Click(m_ui.Image2, {50, 25});
    QCOMPARE(m_ui.Edit1->text(), QStringLiteral(" 0x7B"));
    QCOMPARE(PictureDifference(m_ui.Image2->bitmap(), nullptr), QString());

    // After a hit, grid-line clicks repeat the selection.
    Click(m_ui.Image2, {100, 110});
    const QRect frame(QPoint(95, 100), QPoint(114, 125));
    for (QPoint line : {QPoint(19, 10), QPoint(50, 25), QPoint(114, 60), QPoint(0, 0)}) {
        Click(m_ui.Image2, line);
        QCOMPARE(m_ui.Edit1->text(), QStringLiteral(" 0xFF"));
        QCOMPARE(PictureDifference(m_ui.Image2->bitmap(), &frame), QString());
    }
}

// Every row starts with no tip: the fresh window's activation closes any left from before.
void LcdPageTest::noTooltipOnGridLines_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QPoint>("point");
    QTest::newRow("vertical line") << "Image2" << QPoint(19, 10);
    QTest::newRow("horizontal line") << "Image2" << QPoint(50, 25);
    QTest::newRow("crossing") << "Image2" << QPoint(38, 50);
    QTest::newRow("top-left corner") << "Image2" << QPoint(0, 0);
    QTest::newRow("right edge") << "Image2" << QPoint(114, 60);
    QTest::newRow("bottom edge") << "Image2" << QPoint(100, 125);
    // The digit's segments have names for screen readers but no tooltips.
    const rules::Point a = rules::SegmentCentre(0);
    QTest::newRow("segment a of the digit") << "Image1" << QPoint(a.x, a.y);
}

void LcdPageTest::noTooltipOnGridLines() {
    QFETCH(QString, picture);
    QFETCH(QPoint, point);
    auto* widget = Child<BitmapPicture>(m_form.get(), picture);
    // Checks the row itself: a point on Image2 has to lie on a line, where CellAt() is negative.
    // The digit in Image1 has no such cells.
    QVERIFY(picture != QLatin1String("Image2") || rules::CellAt(point.x(), point.y()) < 0);
    QVERIFY(!QToolTip::isVisible());
    // The help event is sent directly, so the test need not wait for the delay that a resting
    // pointer would have.
    QHelpEvent help(QEvent::ToolTip, point, widget->mapToGlobal(point));
    QApplication::sendEvent(widget, &help);
    QVERIFY(!QToolTip::isVisible());
    QVERIFY(QToolTip::text().isEmpty());
}

// The middle of a cell shows what the symbol is, and a screen reader reads the same.
void LcdPageTest::symbolDescriptions_data() {
    QTest::addColumn<int>("index");
    for (int index : {0, 3, 4, 11, 12, 17, 21, 25, 28, 29}) {
        QTest::addRow("index %d", index) << index;
    }
}

void LcdPageTest::symbolDescriptions() {
    QFETCH(int, index);
    const QString description = QString::fromUtf8(rules::kSymbolDescriptions[index]);
    const rules::CellLines lines = rules::LinesOfCell(index);
    const QPoint middle((lines.left + lines.right) / 2, (lines.top + lines.bottom) / 2);
    // Confirms that the computed middle really belongs to the cell before anything is asked of the
    // widget.
    QCOMPARE(rules::CellAt(middle.x(), middle.y()), index);

    QHelpEvent help(QEvent::ToolTip, middle, m_ui.Image2->mapToGlobal(middle));
    QApplication::sendEvent(m_ui.Image2, &help);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), description);

    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(m_ui.Image2);
    QVERIFY(picture);
    const QPoint global = m_ui.Image2->mapToGlobal(middle);
    // childAt() expects screen coordinates, hence the mapping to global ones.
    QAccessibleInterface* cell = picture->childAt(global.x(), global.y());
    QVERIFY(cell);
    // Lookup by position and by number must yield the same interface, so the children have to be
    // numbered like the cells.
    QCOMPARE(cell, picture->child(index));
    QCOMPARE(cell->text(QAccessible::Description), description);
}

// The test class is declared in a .cpp file, so its moc output has to be included below; without
// it the program would not link.
QTEST_MAIN(LcdPageTest)
#include "LcdPageTest.moc"
