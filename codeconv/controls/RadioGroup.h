#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace codeconv {

// A captioned frame with one column of radio buttons and a selected index (-1 for none).
class RadioGroup : public QGroupBox {
    Q_OBJECT

public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    [[nodiscard]] int itemIndex() const;
    void setItemIndex(int index);
    [[nodiscard]] QRadioButton* button(int index) const;
    [[nodiscard]] int count() const;

    // Names the buttons after the group: "<name>Item<index>".
    void nameItems();

private:
    QButtonGroup* m_buttons;
};

} // namespace codeconv
