#pragma once

#include "SoakModel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class QRandomGenerator;

// Settings files in every kind of damage for the restarts of the soak test, and what a close
// may and may not do to whatever stands at the settings path.
namespace segpick::soak {

// What a window started over a file should show, where the model knows it.
struct Prepared {
    QString what;
    [[nodiscard]] QString kind() const { return what.section(QLatin1Char(' '), 0, 2); }
    std::optional<Model> loaded; // nothing: the model cannot tell, the window decides
};

// Puts one kind of damage at the settings path; the folder holds nothing else but a link's
// target. The 50 MB file at `bigFile` is linked or copied in for the slow-start case.
class FileDamage {
public:
    FileDamage(QRandomGenerator& random, QString folder, QString path, QString bigFile);
    Prepared next();

private:
    Prepared bigFile();
    Prepared emptyFile();
    Prepared wellFormed();
    Prepared randomBytes();
    Prepared folder();
    Prepared danglingLink();
    Prepared fifo();
    Prepared longMaskLine();
    Prepared linkToWellFormed();
    Prepared readOnlyWellFormed();
    Prepared randomBytesWithCtrlZ();

    QRandomGenerator& m_random;
    QString m_folder;
    QString m_path;
    QString m_bigFile;
    int m_bigStarts = 0;
};

// What stands at the settings path when the window closes, to judge what the close did.
struct AtClose {
    AtClose(const QString& folder, const QString& path);

    bool folderAtPath = false;
    bool fifoAtPath = false;
    bool linkAtPath = false;
    QString linkTarget;
    bool writable = false;
    QByteArray bytes;    // a read-only file's text
    QStringList entries; // the settings folder's
    QStringList inside;  // a folder's at the path
};

// Empty when the close saved `expected` where it may, left alone what it must, and left nothing
// behind.
[[nodiscard]] QString CheckAfterClose(const AtClose& before, const QString& folder,
                                      const QString& path, const QByteArray& expected);

} // namespace segpick::soak
