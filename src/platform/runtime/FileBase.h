#pragma once

#include <QFile>
#include <QString>

namespace vb {

// The modes of VB's Open statement.
enum class FileMode { Input, Output, Append, Random };

// What every open file shares: the resolved path, the mode, and membership in the
// table of open files (for error 55, for End and for Close without arguments).
// Operations on a closed file raise 52; an operation the mode does not allow raises 54.
class VbFile {
public:
    VbFile(const VbFile&) = delete;
    VbFile& operator=(const VbFile&) = delete;

    bool isOpen() const { return open_; }
    FileMode mode() const { return mode_; }
    const QString& path() const { return path_; }  // resolved path on this file system
    qint64 LOF() const;                            // length of the file in bytes

    void Close();
    void flush();

protected:
    // Resolves the path and raises 55 when the mode conflicts with a file already open;
    // the subclass then opens file_ and calls opened().
    VbFile(const QString& path, FileMode mode);
    ~VbFile();

    void opened() { open_ = true; }
    void requireOpen() const;
    void requireMode(bool allowed) const;

    QFile file_;

private:
    QString path_;
    FileMode mode_;
    bool open_ = false;
};

// Flushes every open file (End does it before ending the process).
void FlushAllFiles();
// VB's Close with no file number: closes every open file.
void CloseAllFiles();

}  // namespace vb
