#pragma once

#include "core/SegmentCode.h"
#include "core/SettingsLocation.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;

namespace segpick {

class PictureBox;
class SegmentShape;

// The one window of the program. The program state lives here, so each window starts from
// scratch; tests read it directly and reach the controls by their object names.
class TForm1 final : public QWidget {
    Q_OBJECT

public:
    // The settings are loaded from `settings` now and saved there at every close; the caller
    // finds the place, so that making a window looks at no file but that one.
    explicit TForm1(SettingsLocation settings, QWidget* parent = nullptr);
    // Settings in a file whose folder exists; an empty path loads and saves nothing.
    explicit TForm1(std::string settingsPath, QWidget* parent = nullptr);

    // Where this run keeps its settings: beside the program file where it can, otherwise in
    // the user's configuration folder. Found out once, on the first call.
    [[nodiscard]] static SettingsLocation DefaultSettingsLocation();

    void FormCreate();
    void FormClose();
    void LoadSettings();
    void SaveSettings();
    void ShowCode();
    [[nodiscard]] int MaskToBit(int index) const;

    void SAMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint position);
    void SBMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint position);
    void SCMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint position);
    void SDMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint position);
    void SEMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint position);
    void SFMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint position);
    void SGMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint position);
    void SHMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint position);

    void SettClick();
    void CheckBox9Click();
    void Image1Click();

    std::uint8_t SegmentCode = 0;
    Masks SegmentMask = kInitialMasks;
    std::uint8_t EditedSegment = 0;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateShapes();
    void CreateSett();
    void CreateOthers();
    void CreateLabel1Menu();
    void SegmentMouseDown(int index, Qt::MouseButton button);
    void SetSettIndex(int index);

    // The code text's menu: copies for the firmware and the digit presets.
    void CopyHexadecimal();
    void CopyDecimal();
    void CopyDigitTable();
    void ShowDigit(std::size_t glyph);

    SettingsLocation m_settings;
    std::array<SegmentShape*, kSegmentCount> m_shapes{}; // SA..SH
    QButtonGroup* m_settItems = nullptr;                 // Sett's items Q0..Q7

    QLabel* Label1 = nullptr;
    PictureBox* Image1 = nullptr;
    QCheckBox* CheckBox9 = nullptr;
    QGroupBox* Sett = nullptr;
    QMenu* Label1Menu = nullptr;
};

} // namespace segpick
