#pragma once
// The PDFs of an e-mail made in folders of their own beside the stored ones, taking the stored
// ones' places only once the message left: a sending that fails anywhere leaves the stored DANFE,
// receipt and event PDFs as they were.
#include "session/DanfeReports.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace pravex::workflows {

class PdfStaging {
public:
  // While this lives, each report writes its PDFs into its staging folder.
  explicit PdfStaging(session::DanfeReports& reports)
      : danfe_(reports.DANFeReport1.PathPDF), receipt_(reports.DANFCeReport1.PathPDF) {}

  // Moves every PDF made into its stored place, replacing the one there.
  void Commit() const;

private:
  class Folder {
  public:
    explicit Folder(QString& path);
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    void Commit() const;

  private:
    QString& path_;
    const QString stored_;
    std::unique_ptr<QTemporaryDir> dir_;
  };

  Folder danfe_, receipt_;
};

} // namespace pravex::workflows
