// The window against the model, after every event and at every tick.

#include "SoakEvents.h"

#include <QRadioButton>
#include <QRegion>
#include <QTextDocument>

#include <algorithm>

using codeconv::LabeledEdit;

namespace soak {

// Things the stream relies on: both pictures drawn and wholly clickable.
QString ConverterSoak::preconditions() {
    if (m_ui.Image1->bitmap().size() != kDigitSize) {
        return QStringLiteral("digit not drawn");
    }
    // A part covered by another widget or clipped by a parent would not receive the clicks that
    // the events aim at it, and the model would drift from the window.
    if (m_ui.Image1->visibleRegion() != QRegion(QRect(QPoint(0, 0), kDigitSize))) {
        return QStringLiteral("digit partly hidden");
    }
    if (m_pickerStart.size() != kPickerSize) {
        return QStringLiteral("picker not drawn");
    }
    for (int y = 0; y < kPickerSize.height(); ++y) {
        for (int x = 0; x < kPickerSize.width(); ++x) {
            if (rules::IsGridLine(x, y) && m_pickerStart.pixel(x, y) != kBlack) {
                return QStringLiteral("grid pixel %1, %2 not black").arg(x).arg(y);
            }
        }
    }
    // Nothing has been typed yet, so the current text also serves as the text before; the growth
    // check then compares it with itself and the other checks run as usual.
    return checkAlways(m_ui.LabeledEdit3->text());
}

// ---- ticks ------------------------------------------------------------------------------

QString ConverterSoak::tick() {
    // The state is captured before the timer handler runs, because the page checks need to know
    // what the tick itself changed, the user's selection included.
    const TickStart start{m_ui.LabeledEdit1->text(),
                          m_ui.LabeledEdit2->text(),
                          m_ui.LabeledEdit1->hasSelectedText(),
                          m_ui.LabeledEdit1->selectionStart(),
                          m_ui.LabeledEdit1->selectedText(),
                          m_ui.Memo1->document()->toRawText(),
                          m_ui.LabeledEdit3->text()};

    // The handler is called directly, so the tick falls exactly between the two readings of the
    // window.
    m_form->Timer1Timer();

    const bool outputsKept =
        m_ui.LabeledEdit1->text() == start.le1 && m_ui.LabeledEdit2->text() == start.le2;
    const bool memoKept = m_ui.Memo1->document()->toRawText() == start.memo;
    // The LCD text is the user's input, so a tick on any page must leave it as it was.
    if (m_ui.LabeledEdit3->text() != start.le3) {
        return QStringLiteral("a tick changed the LCD text to \"%1\"")
            .arg(m_ui.LabeledEdit3->text());
    }
    QString error;
    switch (m_model.page) {
    case 0:
        error = tickSegmentPage(start, outputsKept, memoKept);
        break;
    case 1:
        error = tickLcdPage(start, outputsKept);
        break;
    default:
        error = tickHelpPage(outputsKept, memoKept);
        break;
    }
    // The line length is compared after the page's own check, since an LCD-page tick first brings
    // the model's length up to date.
    if (error.isEmpty()) {
        error = checkLineLength();
    }
    if (error.isEmpty()) {
        error = checkWholeDigit();
    }
    return error.isEmpty() ? checkPicker(true) : error;
}

QString ConverterSoak::tickSegmentPage(const TickStart& start, bool outputsKept, bool memoKept) {
    if (!memoKept) {
        return QStringLiteral("a segment-page tick changed the memo");
    }
    QStringList boxTexts;
    for (const QComboBox* box : m_ui.ComboBox) {
        boxTexts << box->currentText();
    }
    // The events on the port boxes leave the model's port alone; the box texts reach it here,
    // before the comparison, just as the form is expected to take them over on this page's tick.
    FormPortBits(m_model, boxTexts);
    if (QString error = checkPortBits(); !error.isEmpty()) {
        return error;
    }
    // Without a number system there is no expected text, so the outputs must simply stay as they
    // were, whatever they hold.
    if (m_model.system < 0) {
        return outputsKept ? QString()
                           : QStringLiteral("no number system, yet the outputs changed");
    }
    const auto [cathode, anode] = ExpectedOutputs(m_model);
    const LabeledEdit* le1 = m_ui.LabeledEdit1;
    if (le1->text() != cathode || m_ui.LabeledEdit2->text() != anode) {
        return QStringLiteral("outputs \"%1\" / \"%2\", expected \"%3\" / \"%4\"")
            .arg(le1->text(), m_ui.LabeledEdit2->text(), cathode, anode);
    }
    // An unchanged text is left alone in decimal and hex, with the user's selection.
    if (m_model.system != 0 && start.le1 == cathode &&
        (le1->hasSelectedText() != start.le1Selected ||
         (start.le1Selected && (le1->selectionStart() != start.le1Start ||
                                le1->selectedText() != start.le1Selection)))) {
        return QStringLiteral("a tick lost the selection in an unchanged output");
    }
    return {};
}

QString ConverterSoak::tickLcdPage(const TickStart& start, bool outputsKept) {
    if (!outputsKept) {
        return QStringLiteral("an LCD-page tick changed the segment outputs");
    }
    // The model's port is not refreshed from the boxes here. A box changed since the last
    // segment-page tick must therefore not show in the form's port yet.
    if (QString error = checkPortBits(); !error.isEmpty()) {
        return QStringLiteral("an LCD-page tick moved the port: ") + error;
    }
    // A typed text that equals no item gives -1, and the model then keeps its last length, as the
    // form must too.
    const int item = static_cast<int>(LengthItems().indexOf(m_ui.ComboBox9->currentText()));
    if (item >= 0) {
        m_model.lineLength = rules::kLineLengths[static_cast<std::size_t>(item)];
    }
    if (QString error = checkLineLength(); !error.isEmpty()) {
        return error;
    }
    // The text from before the tick can be used, because tick() has already found that the LCD
    // text did not change.
    return checkMemo(start.le3);
}

QString ConverterSoak::tickHelpPage(bool outputsKept, bool memoKept) {
    if (!outputsKept || !memoKept) {
        return QStringLiteral("a help-page tick changed an output");
    }
    return checkPortBits();
}

QString ConverterSoak::checkLineLength() const {
    if (m_form->LineLength != m_model.lineLength) {
        return QStringLiteral("line length %1, expected %2")
            .arg(m_form->LineLength)
            .arg(m_model.lineLength);
    }
    return {};
}

// The form's bits count as set when they are not 0. The port value is compared as well, so bits
// and value cannot drift apart unnoticed.
QString ConverterSoak::checkPortBits() const {
    for (std::size_t k = 0; k < 8; ++k) {
        if ((m_form->PortBits[k] != 0) != m_model.portBits[k]) {
            return QStringLiteral("port bit %1 is %2").arg(k).arg(m_form->PortBits[k]);
        }
    }
    if (m_form->PortValue != PortValue(m_model)) {
        return QStringLiteral("port value %1, expected %2")
            .arg(m_form->PortValue)
            .arg(PortValue(m_model));
    }
    return {};
}

QString ConverterSoak::checkMemo(const QString& text) {
    const QString expected = CodeLcdText(m_model, m_coder, text);
    const QString memo = m_ui.Memo1->document()->toRawText();
    if (memo != expected) {
        return QStringLiteral("memo \"%1\", expected \"%2\"").arg(memo, expected);
    }
    if (m_form->LcdText != m_model.lcdText) {
        return QStringLiteral("LcdText \"%1\", expected \"%2\"")
            .arg(m_form->LcdText, m_model.lcdText);
    }
    // The loop runs over the model's codes, so the form's LcdCodes must have at least as many
    // entries.
    for (std::size_t i = 0; i < m_model.lcdCodes.size(); ++i) {
        if (m_form->LcdCodes[i] != m_model.lcdCodes[i]) {
            return QStringLiteral("LcdCodes[%1] is %2, expected %3")
                .arg(i)
                .arg(m_form->LcdCodes[i])
                .arg(m_model.lcdCodes[i]);
        }
    }
    return {};
}

// ---- after every event ------------------------------------------------------------------

// The checked radio button, straight from the buttons.
int ConverterSoak::checkedSystem() const {
    for (int i = 0; i < m_ui.RadioGroup1->count(); ++i) {
        if (m_ui.RadioGroup1->button(i)->isChecked()) {
            return i;
        }
    }
    // With no button checked the result is -1, the same value the model uses for no number system.
    return -1;
}

// The argument is the LCD text from before the event, which the growth check needs. The checks
// stop at the first error, so the message names the earliest mismatch in this order.
QString ConverterSoak::checkAlways(const QString& le3Before) {
    QString error = checkState();
    if (error.isEmpty()) {
        error = checkLcdText(le3Before);
    }
    if (error.isEmpty() && m_ui.Edit1->text() != ExpectedCode(m_model)) {
        error = QStringLiteral("code field \"%1\", expected \"%2\"")
                    .arg(m_ui.Edit1->text(), ExpectedCode(m_model));
    }
    return error.isEmpty() ? checkDigitCentres() : error;
}

QString ConverterSoak::checkState() const {
    for (std::size_t f = 0; f < 8; ++f) {
        // The first test treats any nonzero value as lit; the second also insists on 0 or 1, so a
        // lit segment stored as 2 is an error.
        if ((m_form->SegmentLit[f] != 0) != m_model.lit[f] || m_form->SegmentLit[f] > 1) {
            return QStringLiteral("SegmentLit[%1] is %2").arg(f).arg(m_form->SegmentLit[f]);
        }
    }
    if (m_ui.PageControl1->currentIndex() != m_model.page) {
        return QStringLiteral("page %1, expected %2")
            .arg(m_ui.PageControl1->currentIndex())
            .arg(m_model.page);
    }
    // The group's index and the buttons are read separately, so an index that no longer agrees
    // with the checked button is found.
    if (m_ui.RadioGroup1->itemIndex() != m_model.system || checkedSystem() != m_model.system) {
        return QStringLiteral("number system %1 (button %2), expected %3")
            .arg(m_ui.RadioGroup1->itemIndex())
            .arg(checkedSystem())
            .arg(m_model.system);
    }
    return {};
}

QString ConverterSoak::checkLcdText(const QString& le3Before) const {
    const LabeledEdit* edit = m_ui.LabeledEdit3;
    if (edit->lengthLimit() != m_model.lineLength) {
        return QStringLiteral("length limit %1, expected %2")
            .arg(edit->lengthLimit())
            .arg(m_model.lineLength);
    }
    const QString text = edit->text();
    // A text already over the limit may stay but not grow. With limit 16, a text of 20 characters
    // may end at 20 but not 21, while one of 10 may reach 16. A limit of 0 means no limit.
    if (limit() > 0 && CodePoints(text) > std::max(CodePoints(le3Before), limit())) {
        return QStringLiteral("LCD text grew from %1 to %2 characters past the limit %3")
            .arg(CodePoints(le3Before))
            .arg(CodePoints(text))
            .arg(limit());
    }
    // Characters outside the basic plane take two QChars, so a cut made by QChar count could leave
    // one half behind.
    if (HasLoneSurrogate(text)) {
        return QStringLiteral("LCD text holds half a character");
    }
    return {};
}

// An editable combo box can add typed text to its list on Enter, so the whole list is compared and
// not just its length.
QString ConverterSoak::checkItems(const QComboBox* box, const QStringList& items) const {
    QStringList actual;
    for (int i = 0; i < box->count(); ++i) {
        actual << box->itemText(i);
    }
    if (actual != items) {
        return QStringLiteral("%1 holds items %2").arg(box->objectName(), actual.join(','));
    }
    return {};
}

// ---- the pictures -----------------------------------------------------------------------

QString ConverterSoak::checkDigitCentres() const {
    // Only one pixel for each segment is read here, which notices a wrong fill but not a damaged
    // outline; checkWholeDigit() covers the rest on ticks.
    const QImage& image = m_ui.Image1->bitmap();
    for (int f = 0; f < 8; ++f) {
        const rules::Point c = rules::SegmentCentre(f);
        const QPoint centre(c.x, c.y);
        const QRgb expected = m_model.lit[static_cast<std::size_t>(f)] ? kGreen : kWhite;
        if (image.pixel(centre) != expected) {
            return QStringLiteral("segment %1 centre is %2").arg(f).arg(image.pixel(centre), 0, 16);
        }
    }
    return {};
}

// Segment bounds are inclusive, and the loop does not stop at the first match: where two segments
// cover the same pixel, the one with the higher flag decides. The border of a segment is black
// whether it is lit or not.
QRgb ConverterSoak::expectedDigitPixel(int x, int y) const {
    QRgb expected = kWhite;
    for (std::size_t f = 0; f < rules::kSegments.size(); ++f) {
        const rules::Covered& s = rules::kSegments[f];
        if (x >= s.x1 && x <= s.x2 && y >= s.y1 && y <= s.y2) {
            const bool edge = x == s.x1 || x == s.x2 || y == s.y1 || y == s.y2;
            expected = edge ? kBlack : m_model.lit[f] ? kGreen : kWhite;
        }
    }
    return expected;
}

QString ConverterSoak::checkWholeDigit() const {
    const QImage& image = m_ui.Image1->bitmap();
    for (int y = 0; y < kDigitSize.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < kDigitSize.width(); ++x) {
            // The top byte of a 32-bit scan line need not hold a full alpha, so it is set before
            // the comparison with an opaque colour.
            if ((line[x] | 0xFF000000) != expectedDigitPixel(x, y)) {
                return QStringLiteral("digit pixel %1, %2 is %3").arg(x).arg(y).arg(line[x], 0, 16);
            }
        }
    }
    return {};
}

// Grid lines are black but for the red frame of the last cell hit; the glyphs never change.
QString ConverterSoak::checkPickerPixel(int x, int y) const {
    // Pixels off the grid lines are compared with the copy taken when the session began, so a
    // frame drawn over a glyph shows up as an error.
    QRgb expected = m_pickerStart.pixel(x, y);
    if (rules::IsGridLine(x, y)) {
        expected = m_model.pickedCell && rules::OnFrame(*m_model.pickedCell, x, y) ? kRed : kBlack;
    }
    const QImage& image = m_ui.Image2->bitmap();
    if (image.pixel(x, y) != expected) {
        return QStringLiteral("picker pixel %1, %2 is %3")
            .arg(x)
            .arg(y)
            .arg(image.pixel(x, y), 0, 16);
    }
    return {};
}

// The quick form samples every grid crossing and the middle of every grid segment.
QString ConverterSoak::checkPicker(bool whole) const {
    QString error;
    if (whole) {
        // Both loops test the error, so the scan ends at the first wrong pixel and its message is
        // kept.
        for (int y = 0; y < kPickerSize.height() && error.isEmpty(); ++y) {
            for (int x = 0; x < kPickerSize.width() && error.isEmpty(); ++x) {
                error = checkPickerPixel(x, y);
            }
        }
        return error;
    }
    // The bounds are inclusive because a grid with n columns has n + 1 vertical lines, and
    // likewise for rows.
    for (int r = 0; r <= rules::kRows && error.isEmpty(); ++r) {
        for (int c = 0; c <= rules::kColumns && error.isEmpty(); ++c) {
            const int x = c * rules::kCellWidth;
            const int y = r * rules::kCellHeight;
            error = checkPickerPixel(x, y);
            // Below the last horizontal line and right of the last vertical one there is no
            // further grid segment, and sampling there would leave the grid.
            if (error.isEmpty() && r < rules::kRows) {
                error = checkPickerPixel(x, y + rules::kCellHeight / 2);
            }
            if (error.isEmpty() && c < rules::kColumns) {
                error = checkPickerPixel(x + rules::kCellWidth / 2, y);
            }
        }
    }
    return error;
}

} // namespace soak
