/*
 * Sets up one kind of settings file, or something else in its place, before each window start, and
 * judges what closing the window did there. FileDamage::next clears the path, rolls a kind and
 * returns a Prepared whose Model was built alongside the bytes, or none where random bytes leave
 * the outcome open. AtClose has to be built just before the close, because CheckAfterClose
 * compares the path and its folder with that snapshot. The generator is shared with the test, so
 * the order of draws decides what a seed replays.
 */
#include "SoakFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sys/stat.h>
#include <unistd.h>

namespace segpick::soak {
namespace {

// Leading zeros do not mean octal: 16 may come out as "+0016" and is still expected as sixteen.
// The sign goes on last to stay in front.
QByteArray PlainMaskToken(QRandomGenerator& random, quint8& value) {
    value = static_cast<quint8>(random.bounded(256));
    QByteArray token = QByteArray::number(value);
    if (random.bounded(5) == 0) {
        token.prepend(QByteArray(random.bounded(1, 4), '0'));
    }
    if (random.bounded(8) == 0) {
        token.prepend('+');
    }
    return token;
}

QByteArray HexMaskToken(QRandomGenerator& random, quint8& value) {
    value = static_cast<quint8>(random.bounded(256));
    static const char* const kPrefixes[] = {"0x", "0X", "$", "x", "X"};
    QByteArray digits = QByteArray::number(value, 16);
    if (random.bounded(2) == 0) {
        digits = digits.toUpper();
    }
    return kPrefixes[random.bounded(5)] + digits;
}

// A mask written in one of the forms the loader accepts, with its byte.
QByteArray MaskToken(QRandomGenerator& random, quint8& value) {
    const int roll = random.bounded(100);
    if (roll < 55) {
        return PlainMaskToken(random, value);
    }
    if (roll < 70) { // a single bit, as the program writes them
        value = static_cast<quint8>(1 << random.bounded(8));
        return QByteArray::number(value);
    }
    if (roll < 85) {
        return HexMaskToken(random, value);
    }
    if (roll < 93) { // larger numbers keep their low byte
        const qint64 big = random.bounded(256, 0x7FFFFFFF);
        value = static_cast<quint8>(big & 0xFF);
        return QByteArray::number(big);
    }
    // A negative number wraps to its low byte: -1 gives 255 and -255 gives 1.
    const int negative = random.bounded(1, 256);
    value = static_cast<quint8>(256 - negative);
    return QByteArray::number(-negative);
}

QByteArray Blanks(QRandomGenerator& random, int least) {
    QByteArray blanks;
    // The upper bound is exclusive, so at most three blanks. A least of 1 keeps two masks from
    // running together into one number.
    for (int n = random.bounded(least, 4); n > 0; --n) {
        blanks += random.bounded(4) == 0 ? '\t' : ' ';
    }
    return blanks;
}

// The flag line and what may follow it, after eight masks.
void AppendFlag(QRandomGenerator& random, QByteArray& bytes, Model& model) {
    if (random.bounded(4) == 0) {
        bytes += "junk after the masks";
    }
    bytes += random.bounded(4) == 0 ? "\r" : "\r\n";
    static const char* const kFlags[] = {"TRUE", "FALSE", "true", "t", "Tx", "F", "yes", "", "1"};
    const char* flag = kFlags[random.bounded(int(std::size(kFlags)))];
    // The first letter alone decides: "Tx" sets the flag, "yes" and "1" do not. An empty flag
    // gives its terminating zero, so false.
    model.invert = flag[0] == 'T' || flag[0] == 't';
    bytes += flag;
    if (random.bounded(3) == 0) {
        bytes += "\r\n";
    }
    // After an empty flag with no line end, these letters would set the flag if read; the model
    // still expects false, since byte 26 ends the text.
    if (random.bounded(4) == 0) {
        bytes += '\x1a';
        bytes += QByteArray(static_cast<qsizetype>(random.bounded(1, 40)), 'T');
    }
}

// A file of the accepted kind, possibly cut short by its end or by byte 26.
Prepared WellFormed(QRandomGenerator& random, QByteArray& bytes) {
    Model model;
    // Masks the file does not supply are expected as zero, not as the start masks a Model begins
    // with.
    model.masks = {};
    const int written = random.bounded(4) == 0 ? random.bounded(9) : 8;
    const bool ctrlZ = written < 8 && random.bounded(2) == 0;
    bytes = Blanks(random, 0);
    for (int i = 0; i < written; ++i) {
        quint8 value = 0;
        bytes += MaskToken(random, value) + Blanks(random, 1);
        model.masks[static_cast<std::size_t>(i)] = value;
    }
    if (written == 8) {
        AppendFlag(random, bytes, model);
        return {QStringLiteral("well-formed file"), model};
    }
    if (ctrlZ) {
        bytes += '\x1a';
        bytes += "  16  64\r\nTRUE\r\n"; // past the end: never read
    }
    return {
        QStringLiteral("file cut after %1 masks%2").arg(written).arg(ctrlZ ? " by byte 26" : ""),
        model};
}

QByteArray RandomBytes(QRandomGenerator& random, int length) {
    QByteArray bytes(length, '\0');
    for (char& b : bytes) {
        const int roll = random.bounded(100);
        static const char kCommon[] = " \t\r\n0123456789xX$-+TtF\x1a";
        // About six bytes in ten come from characters a settings file uses. The minus one leaves
        // the array's closing zero out of the draw.
        b = roll < 40 ? static_cast<char>(random.bounded(256))
                      : kCommon[random.bounded(int(sizeof kCommon) - 1)];
    }
    return bytes;
}

// lstat looks at the path itself, so a link to a FIFO does not count, and nothing is opened, which
// could block.
bool IsFifo(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Clears whatever stands at the path.
void Remove(const QString& path) {
    const QFileInfo info(path);
    // isDir follows links, so without the second test a link to a folder would have that folder's
    // contents deleted.
    if (info.isDir() && !info.isSymLink()) {
        QDir(path).removeRecursively();
    } else {
        QFile::remove(path);
        ::unlink(QFile::encodeName(path).constData()); // a FIFO or a dangling link
    }
}

// System brings in FIFOs and dangling links, Hidden the dot files, so leftovers of those kinds are
// listed too. Sorting lets CheckFolder compare lists directly.
QStringList Entries(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// Expected where a file was read but gave no masks. A plain Model, with the start masks, is for a
// path that gave no file to read.
Model ZeroMasks() {
    Model model;
    model.masks = {};
    return model;
}

} // namespace

FileDamage::FileDamage(QRandomGenerator& random, QString folder, QString path, QString bigFile)
    : m_random(random), m_folder(std::move(folder)), m_path(std::move(path)),
      m_bigFile(std::move(bigFile)) {}

Prepared FileDamage::next() {
    Remove(m_path);
    Remove(m_folder + QStringLiteral("/target.sav"));
    Remove(m_folder + QStringLiteral("/missing.sav")); // a save through a dangling link made it
    const int roll = m_random.bounded(100);
    // The first start always meets it; a second may come later, more would only cost time.
    if (m_bigStarts == 0 || (roll >= 68 && roll < 72 && m_bigStarts < 2)) {
        return bigFile();
    }
    if (roll < 40) {
        return roll < 8    ? Prepared{QStringLiteral("no file"), Model{}}
               : roll < 14 ? emptyFile()
                           : wellFormed();
    }
    if (roll < 68) {
        return roll < 62 ? randomBytes() : folder();
    }
    // Rolls 68 to 71 reach this once two big starts are used up; the long mask line then gets 68
    // to 75 instead of 72 to 75.
    if (roll < 82) {
        return roll < 76 ? longMaskLine() : linkToWellFormed();
    }
    if (roll < 89) {
        return roll < 85 ? danglingLink() : fifo();
    }
    return roll < 93 ? readOnlyWellFormed() : randomBytesWithCtrlZ();
}

// Fifty megabytes of digits on the mask line, the flag after them: only the first MiB is read,
// so the flag is never reached.
Prepared FileDamage::bigFile() {
    ++m_bigStarts;
    // A hard link avoids copying 50 MB, and Remove later drops only this name, so the big file
    // survives. Linking fails across file systems; then the copy takes over.
    if (::link(QFile::encodeName(m_bigFile).constData(), QFile::encodeName(m_path).constData()) !=
        0) {
        QFile::copy(m_bigFile, m_path);
    }
    Model model = ZeroMasks();
    model.invert = false;
    return {QStringLiteral("50 MB of digits"), model};
}

Prepared FileDamage::emptyFile() {
    WriteFile(m_path, {});
    return {QStringLiteral("empty file"), ZeroMasks()};
}

// With no model to go by, the test takes the masks and the flag from the window itself and checks
// the rest against them.
Prepared FileDamage::randomBytes() {
    WriteFile(m_path, RandomBytes(m_random, m_random.bounded(0, 400)));
    return {QStringLiteral("random bytes"), std::nullopt};
}

Prepared FileDamage::folder() {
    QDir().mkpath(m_path);
    WriteFile(m_path + QStringLiteral("/inside"), "kept");
    return {QStringLiteral("a folder"), Model{}};
}

// The relative target resolves beside the link, so a save through it makes missing.sav in the
// settings folder, where next removes it.
Prepared FileDamage::danglingLink() {
    QFile::link(QStringLiteral("missing.sav"), m_path);
    return {QStringLiteral("dangling link"), Model{}};
}

Prepared FileDamage::fifo() {
    ::mkfifo(QFile::encodeName(m_path).constData(), 0644);
    return {QStringLiteral("a FIFO"), Model{}};
}

Prepared FileDamage::wellFormed() {
    QByteArray bytes;
    Prepared prepared = WellFormed(m_random, bytes);
    WriteFile(m_path, bytes);
    return prepared;
}

// The first eight ones fill the masks; the rest of the 80000 bytes must be skipped before the flag
// is found.
Prepared FileDamage::longMaskLine() {
    QByteArray line;
    for (int i = 0; i < 40000; ++i) {
        line += "1 ";
    }
    WriteFile(m_path, line + "\r\nTRUE\r\n");
    Model model;
    model.masks = {1, 1, 1, 1, 1, 1, 1, 1};
    model.invert = true;
    return {QStringLiteral("a long mask line"), model};
}

Prepared FileDamage::linkToWellFormed() {
    QByteArray bytes;
    Prepared prepared = WellFormed(m_random, bytes);
    WriteFile(m_folder + QStringLiteral("/target.sav"), bytes);
    QFile::link(QStringLiteral("target.sav"), m_path);
    prepared.what = QStringLiteral("link to a ") + prepared.what;
    return prepared;
}

Prepared FileDamage::readOnlyWellFormed() {
    Prepared prepared = wellFormed();
    // The permissions come after the writing, since a file already read-only could not normally be
    // opened for it.
    QFile::setPermissions(m_path,
                          QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    prepared.what = QStringLiteral("read-only ") + prepared.what;
    return prepared;
}

Prepared FileDamage::randomBytesWithCtrlZ() {
    QByteArray bytes = RandomBytes(m_random, m_random.bounded(1, 200));
    // The upper bound is exclusive, so byte 26 never lands last: at least one random byte follows
    // it.
    bytes.insert(m_random.bounded(0, static_cast<int>(bytes.size())), '\x1a');
    WriteFile(m_path, bytes);
    return {QStringLiteral("random bytes with byte 26"), std::nullopt};
}

AtClose::AtClose(const QString& folder, const QString& path) {
    const QFileInfo info(path);
    folderAtPath = info.isDir() && !info.isSymLink();
    fifoAtPath = IsFifo(path);
    linkAtPath = info.isSymLink();
    linkTarget = linkAtPath ? info.symLinkTarget() : QString();
    // A missing file or a dangling link counts as writable, since the close may create it. For
    // root, access also grants a read-only file, which is then expected to be saved.
    writable = !info.exists() || ::access(QFile::encodeName(path).constData(), W_OK) == 0;
    bytes = info.isFile() && !writable ? ReadFile(path) : QByteArray();
    entries = Entries(folder);
    inside = folderAtPath ? Entries(path) : QStringList();
}

namespace {

// What stands at the path after the close, against what stood there before it.
QString CheckPath(const AtClose& before, const QString& path, const QByteArray& expected) {
    const QFileInfo after(path);
    // The order matters: a folder or a FIFO can pass the writable test too, and would then be
    // compared with the saved text.
    if (before.folderAtPath) {
        return after.isDir() && Entries(path) == before.inside &&
                       ReadFile(path + QStringLiteral("/inside")) == "kept"
                   ? QString()
                   : QStringLiteral("the folder at the path was touched");
    }
    if (before.fifoAtPath) {
        return IsFifo(path) ? QString() : QStringLiteral("the FIFO at the path was replaced");
    }
    if (!before.writable) {
        return ReadFile(path) == before.bytes ? QString()
                                              : QStringLiteral("a read-only file changed");
    }
    const QByteArray saved = ReadFile(path);
    if (saved != expected) {
        // Percent encoding makes control bytes readable, a line end as %0D%0A. The cut at 80 bytes
        // matters when the 50 MB file was left unsaved.
        return QStringLiteral("saved \"%1\", expected \"%2\"")
            .arg(QString::fromLatin1(saved.left(80).toPercentEncoding(" ")),
                 QString::fromLatin1(expected.toPercentEncoding(" ")));
    }
    // A link keeps pointing where it did, at a file or at none yet; the file behind it is what
    // gets replaced or made.
    if (before.linkAtPath && !(after.isSymLink() && after.symLinkTarget() == before.linkTarget)) {
        return QStringLiteral("the link was replaced");
    }
    return {};
}

// A save leaves no temporary file behind, whether it went through or not.
QString CheckFolder(const AtClose& before, const QString& folder, const QString& path) {
    const QFileInfo after(path);
    QStringList expected = before.entries;
    // With nothing at the path before, the save is expected to make the file. A dangling link is
    // already an entry under this name.
    if (!expected.contains(QStringLiteral("segpick.sav")) && before.writable) {
        expected << QStringLiteral("segpick.sav");
    }
    // A dangling link comes back with the file it names.
    if (before.linkAtPath && after.isSymLink() &&
        !before.entries.contains(QFileInfo(after.symLinkTarget()).fileName())) {
        expected << QFileInfo(after.symLinkTarget()).fileName();
    }
    expected.sort();
    const QStringList now = Entries(folder);
    return now == expected ? QString()
                           : QStringLiteral("folder holds %1, expected %2")
                                 .arg(now.join(','), expected.join(','));
}

} // namespace

// Call it once the window is closed. The folder is compared only when the path passed, so the
// first error is the one reported.
QString CheckAfterClose(const AtClose& before, const QString& folder, const QString& path,
                        const QByteArray& expected) {
    const QString error = CheckPath(before, path, expected);
    return error.isEmpty() ? CheckFolder(before, folder, path) : error;
}

} // namespace segpick::soak
