#include "io/Files.h"

#include "fileio/AtomicFile.h"

namespace displaycodes {

WriteOutcome WriteFileIfChanged(const std::string& path, std::string_view content,
                                std::string& error) {
    if (IsRegularFileOfSize(path, content.size())) {
        std::string ignored;
        if (const auto existing = ReadWholeFile(path, content.size() + 1, ignored);
            existing && *existing == content) {
            return WriteOutcome::Unchanged;
        }
    }
    const displaytools::WriteResult written =
        displaytools::WriteFileAtomically(path, content, kTemporaryTag);
    if (!written) {
        error = written.reason;
        return WriteOutcome::Failed;
    }
    return WriteOutcome::Written;
}

} // namespace displaycodes
