/*
 * Compares a live picker window with the model that predicts its state, and describes the first
 * difference as text; an empty string means agreement. PickerControls looks the widgets up once,
 * and the checks then read through its pointers. CheckState() goes from the form's own data to the
 * bit list and then to the displayed code, stopping at the first error. CheckPixels() renders the
 * window and samples colours, which catches a shape whose stored fill is right but whose painting
 * is not.
 */
#include "SoakChecks.h"

#include "TestTables.h"
#include "Unit1.h"
#include "controls/SegmentShape.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>

namespace segpick::soak {
namespace {

const QColor kRed(test::kLit.red, test::kLit.green, test::kLit.blue);
const QColor kBlack(test::kDark.red, test::kDark.green, test::kDark.blue);

// The name is used both to look up the shape as a child object and to report it in messages, so
// the table must match the object names in the form.
const char* ShapeName(std::size_t i) {
    return test::kShapes[i].name;
}

QString CheckCodeAndMasks(const TForm1& form, const Model& model) {
    if (form.SegmentCode != model.code) {
        return QStringLiteral("code %1, expected %2").arg(form.SegmentCode).arg(model.code);
    }
    // The form's masks are copied into the model's type so that both can be compared and printed
    // alike. Masks must have room for every element of SegmentMask.
    Masks masks{};
    std::copy(form.SegmentMask.begin(), form.SegmentMask.end(), masks.begin());
    if (masks != model.masks) {
        return QStringLiteral("masks %1, expected %2")
            .arg(MasksText(masks), MasksText(model.masks));
    }
    if (form.EditedSegment != model.edited) {
        return QStringLiteral("edited segment %1, expected %2")
            .arg(form.EditedSegment)
            .arg(model.edited);
    }
    return {};
}

QString CheckBitList(const PickerControls& window, const Model& model) {
    // Equal values are the mismatch here: with settShown true and isHidden() true, the list should
    // be visible and is not, so the message says "hidden". isHidden() reads the widget's own flag,
    // whether or not its parent is on screen.
    if (window.sett->isHidden() == model.settShown) {
        return QStringLiteral("bit list %1").arg(model.settShown ? "hidden" : "shown");
    }
    if (window.settItems->checkedId() != model.selected) {
        return QStringLiteral("bit %1 selected, expected %2")
            .arg(window.settItems->checkedId())
            .arg(model.selected);
    }
    return {};
}

QString CheckShownCode(const PickerControls& window, const Model& model) {
    if (window.invert->isChecked() != model.invert) {
        return QStringLiteral("Invert is %1").arg(window.invert->isChecked() ? "on" : "off");
    }
    if (window.label->text() != model.label()) {
        return QStringLiteral("label \"%1\", expected \"%2\"")
            .arg(window.label->text(), model.label());
    }
    for (std::size_t i = 0; i < 8; ++i) {
        const QColor expected = model.shownLit[i] ? kRed : kBlack;
        if (window.shapes[i]->fill() != expected) {
            return QStringLiteral("%1 filled %2")
                .arg(ShapeName(i), window.shapes[i]->fill().name());
        }
    }
    return {};
}

// Expects an outline one pixel wide around a uniform fill. A dark shape has black for both, so
// only a lit one can show the two apart.
QString CheckShapePixels(const QImage& shot, const QRect& r, const QColor& fill, const char* name) {
    // QRect corners are inclusive. A 30 by 8 rectangle at (10,20) ends at (39,27), so the samples
    // are (24,23), (11,21) and (38,26).
    const QPoint inside[] = {r.center(), r.topLeft() + QPoint(1, 1),
                             r.bottomRight() - QPoint(1, 1)};
    for (const QPoint p : inside) {
        if (shot.pixelColor(p) != fill) {
            return QStringLiteral("%1 shows %2 at its inside").arg(name, shot.pixelColor(p).name());
        }
    }
    for (const QPoint p : {r.topLeft(), r.bottomRight(), QPoint(r.center().x(), r.top())}) {
        if (shot.pixelColor(p) != kBlack) {
            return QStringLiteral("%1 outline shows %2").arg(name, shot.pixelColor(p).name());
        }
    }
    return {};
}

} // namespace

// A lookup that finds no child of that name and type leaves a null pointer. The widgets still
// belong to the form, which must outlive this object.
PickerControls::PickerControls(TForm1& window) : form(window) {
    for (int i = 0; i < 8; ++i) {
        shapes[static_cast<std::size_t>(i)] =
            form.findChild<SegmentShape*>(ShapeName(static_cast<std::size_t>(i)));
        items[static_cast<std::size_t>(i)] =
            form.findChild<QRadioButton*>(QStringLiteral("Q%1").arg(i));
    }
    label = form.findChild<QLabel*>(QStringLiteral("Label1"));
    invert = form.findChild<QCheckBox*>(QStringLiteral("CheckBox9"));
    sett = form.findChild<QGroupBox*>(QStringLiteral("Sett"));
    settItems = form.findChild<QButtonGroup*>(QStringLiteral("SettItems"));
    picture = form.findChild<QWidget*>(QStringLiteral("Image1"));
}

QString PickerControls::missing() const {
    for (std::size_t i = 0; i < 8; ++i) {
        if (!shapes[i] || !items[i]) {
            return QStringLiteral("missing shape or item %1").arg(i);
        }
    }
    return label && invert && sett && settItems && picture ? QString()
                                                           : QStringLiteral("missing control");
}

// Call this only once missing() has returned empty, since the checks follow the pointers without
// testing them.
QString CheckState(const PickerControls& window, const Model& model) {
    QString error = CheckCodeAndMasks(window.form, model);
    if (error.isEmpty()) {
        error = CheckBitList(window, model);
    }
    if (error.isEmpty()) {
        error = CheckShownCode(window, model);
    }
    return error;
}

QString CheckPixels(const PickerControls& window, const Model& model) {
    // The shapes' geometry is used directly as image coordinates, which needs them to be direct
    // children of the form and a device pixel ratio of 1.
    const QImage shot = window.form.grab().toImage();
    for (std::size_t i = 0; i < 8; ++i) {
        const QColor fill = model.shownLit[i] ? kRed : kBlack;
        QString error = CheckShapePixels(shot, window.shapes[i]->geometry(), fill, ShapeName(i));
        if (!error.isEmpty()) {
            return error;
        }
    }
    return {};
}

} // namespace segpick::soak
