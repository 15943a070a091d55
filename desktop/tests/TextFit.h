#pragma once

// What both windows' plain-system tests measure alike: whether a text shows whole in the
// control that draws it, and whether the control lies inside its parents.

#include <QAbstractButton>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRect>
#include <QString>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace displaytools {

// The width that a line of text takes: its advance, or its ink where a glyph reaches past it.
inline int TextWidth(const QFontMetrics& metrics, const QString& text) {
    const QRect ink = metrics.boundingRect(text);
    return std::max(metrics.horizontalAdvance(text), ink.right() + 1) - std::min(0, ink.left());
}

inline QString Describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The widget lies wholly inside its parent, and that one inside its own up to the window, so
// nothing of it is cut off by the frame around it.
inline QString OutsideItsParents(const QWidget* widget) {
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

// The text a widget shows, of the kinds the windows have.
inline QString ShownText(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(widget)) {
        return box->title();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        return edit->text();
    }
    return QStringLiteral("<%1>").arg(QString::fromLatin1(widget->metaObject()->className()));
}

// The label of a group box (its title), as the style places it.
inline QRect TitleRect(const QGroupBox* box) {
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

// Where the style draws the text of a check box or a radio button.
inline QRect ContentsRect(const QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const bool radio = qobject_cast<const QRadioButton*>(button) != nullptr;
    return button->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
}

// Why a label, a check box or radio button, or a group box's title does not show `text`
// whole: empty when it does, std::nullopt for a widget of another kind.
inline std::optional<QString> TextCutInLabelOrButton(const QWidget* widget, const QString& text) {
    const QFontMetrics metrics = widget->fontMetrics();
    const QString font = QFontInfo(widget->font()).family();
    const QSize needed(TextWidth(metrics, text), metrics.height());
    auto tooSmall = [&](const QRect& room, const QString& what) -> QString {
        if (needed.width() <= room.width() && needed.height() <= room.height()) {
            return {};
        }
        return QStringLiteral("\"%1\" needs %2x%3 pixels, %4 %5x%6 (font %7)")
            .arg(text)
            .arg(needed.width())
            .arg(needed.height())
            .arg(what)
            .arg(room.width())
            .arg(room.height())
            .arg(font);
    };
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        const int margin = label->margin();
        return tooSmall(label->contentsRect().marginsRemoved({margin, margin, margin, margin}),
                        QStringLiteral("the label has"));
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        // The text stands beside the indicator, where the style puts a button's contents, and
        // the button cuts off what reaches past its edge.
        return tooSmall(ContentsRect(button) & button->rect(),
                        QStringLiteral("the button has, beside its indicator,"));
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(widget)) {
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
        return QString();
    }
    return std::nullopt;
}

} // namespace displaytools
