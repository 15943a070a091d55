#pragma once

#include "core/ExtraSymbols.h"
#include "core/LcdText.h"
#include "core/SevenSegment.h"

#include <QColor>
#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTextEdit;
class QTimer;

namespace codeconv {

class BitmapPicture;
class LabeledEdit;
class RadioGroup;

// The converter's one window: the seven-segment page, the LCD page and the help page.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    // Handlers.
    void FormCreate();
    void Image1Click(QPoint position);
    void Image2Click(QPoint position);
    void Timer1Timer();

    // Page steps run by the timer.
    void RefreshSegmentPage();
    void RefreshLcdPage();

    // Firmware export, run from the context menus.
    void ShowGlyph(std::size_t glyph);
    void CopyDigitTable(bool anode);
    void CopyLcdCodes(bool asArray);
    void CopyPickedCode();

    // Every component in creation order; the port-number boxes are entries 5 to 12.
    [[nodiscard]] QList<QObject*>& Components() { return m_components; }

    // Program state, zero at start.
    SegmentFlags SegmentLit{};
    QColor LitColor;
    PortBitArray PortBits{};
    Byte PortValue = 0;
    Byte LineLength = 0;
    QString LcdText;
    LcdCodeArray LcdCodes{};
    CellFrame PickFrame;
    Byte PickedCode = 0;

protected:
    bool event(QEvent* event) override;

private:
    void CreatePageControl();
    void CreateSegmentPage();
    void CreatePortBoxes();
    void CreateLcdPage();
    void CreateHelpPage();
    void CreateTimer();
    void SetTabOrder();
    void SetAccessibleNames();
    void SetPictureRegions();
    void CreateContextMenus();
    void CreateOutputMenu(LabeledEdit* edit, bool anode);
    void CreateMemoMenu();
    void CreateCodeMenu();
    void CreateImage1Menu();
    void ShowEditMenu(QWidget* edit, QMenu* menu, QPoint position);
    [[nodiscard]] BoxSelection SelectedBits() const;
    void Add(QObject* component, const QString& name);
    QWidget* AddPage(const QString& name, const QString& caption);
    LabeledEdit* AddLabeledEdit(const QString& name, const QString& caption,
                                const QRect& labelGeometry, const QRect& geometry, QWidget* page);
    void RewriteMemo(const QString& text);
    void DrawSegment(int flag, const QColor& fill);
    void DrawPickerPicture();
    void DrawPickFrame();

    // Controls, named as in the component list.
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    BitmapPicture* Image1;
    QLabel* Label1;
    RadioGroup* RadioGroup1;
    QComboBox* ComboBox[8];
    LabeledEdit* LabeledEdit1;
    LabeledEdit* LabeledEdit2;
    QWidget* TabSheet2;
    QLabel* Label2;
    BitmapPicture* Image2;
    QLabel* Label3;
    QLabel* Label4;
    QPlainTextEdit* Memo1;
    QComboBox* ComboBox9;
    QLineEdit* Edit1;
    LabeledEdit* LabeledEdit3;
    QWidget* TabSheet3;
    QTextEdit* RichEdit1;
    QObject* XPManifest1;
    QTimer* Timer1;
    // The digit's context menu; not a component.
    QMenu* Image1Menu;

    QList<QObject*> m_components;
    bool m_activated = false;
    // Entries the memo lists since the last LCD-page tick.
    std::size_t m_listedCodes = 0;
    bool m_symbolPicked = false;
    // The memo's last write and its raw text read back right after it.
    QString m_memoWritten;
    QString m_memoReadBack;
};

// The selected item of an editable combo box: the item whose text equals the field's text.
[[nodiscard]] int SelectedItem(const QComboBox* box);

} // namespace codeconv
