#include "FileBase.h"

#include "FileNames.h"
#include "VbError.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <vector>

namespace vb {

namespace {
std::vector<VbFile*>& openFiles() {
    static std::vector<VbFile*> files;
    return files;
}

bool writes(FileMode m) {
    return m == FileMode::Output || m == FileMode::Append;
}
}  // namespace

VbFile::VbFile(const QString& path, FileMode mode) : path_(ResolvePath(path)), mode_(mode) {
    if (path.trimmed().isEmpty()) Raise(err::BadFileNameOrNumber, QStringLiteral("Open"));
    path_ = QFileInfo(path_).absoluteFilePath();
    // Output and Append need the file to themselves; Input and Random may share it.
    for (const VbFile* other : openFiles()) {
        if (other->open_ && other->path_ == path_ && (writes(mode) || writes(other->mode_)))
            Raise(err::FileAlreadyOpen, QStringLiteral("Open"));
    }
    file_.setFileName(path_);
    openFiles().push_back(this);
}

VbFile::~VbFile() {
    auto& files = openFiles();
    files.erase(std::remove(files.begin(), files.end(), this), files.end());
    file_.close();  // a failure to flush here has no one to report to
}

qint64 VbFile::LOF() const {
    requireOpen();
    return file_.size();
}

void VbFile::Close() {
    requireOpen();
    open_ = false;
    const bool flushed = !file_.isWritable() || file_.flush();
    file_.close();
    if (!flushed) Raise(err::PathFileAccess, QStringLiteral("Close"));
}

void VbFile::flush() {
    if (open_ && file_.isWritable()) file_.flush();
}

void VbFile::requireOpen() const {
    if (!open_) Raise(err::BadFileNameOrNumber);
}

void VbFile::requireMode(bool allowed) const {
    requireOpen();
    if (!allowed) Raise(err::BadFileMode);
}

void FlushAllFiles() {
    for (VbFile* f : openFiles()) f->flush();
}

void CloseAllFiles() {
    // Close every file even when one of them fails; report the first failure.
    std::optional<VbError> first;
    for (VbFile* f : std::vector<VbFile*>(openFiles())) {
        if (!f->isOpen()) continue;
        try {
            f->Close();
        } catch (const VbError& e) {
            if (!first) first = e;
        }
    }
    if (first) throw *first;
}

}  // namespace vb
