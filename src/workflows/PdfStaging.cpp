#include "workflows/PdfStaging.h"

#include "engine/core/EDFeException.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>

namespace pravex::workflows {

void PdfStaging::Commit() const {
  danfe_.Commit();
  receipt_.Commit();
}

PdfStaging::Folder::Folder(QString& path) : path_(path), stored_(path) {
  if (stored_.isEmpty()) return;
  QDir().mkpath(stored_);
  // Inside the stored folder: the same file system, so that the move is a rename.
  dir_ = std::make_unique<QTemporaryDir>(QDir(stored_).filePath(QStringLiteral(".envio-XXXXXX")));
  if (!dir_->isValid())
    throw EDFeException("Não foi possível criar a pasta temporária do PDF em " + stored_.toStdString());
  path_ = dir_->path() + QLatin1Char('/');
}

PdfStaging::Folder::~Folder() { path_ = stored_; }

void PdfStaging::Folder::Commit() const {
  if (!dir_) return;
  // A rename replaces the stored file at once, never leaving it half written. The message is gone
  // already, so a file that cannot move only leaves the stored one as it was.
  std::error_code kept;
  for (const QFileInfo& made : QDir(dir_->path()).entryInfoList(QDir::Files))
    std::filesystem::rename(made.filePath().toStdString(), QDir(stored_).filePath(made.fileName()).toStdString(), kept);
}

} // namespace pravex::workflows
