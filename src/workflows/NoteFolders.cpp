/*
 * Composes note and event folder paths and file names under the program's folder, and finds stored
 * files whose names may differ in letter case. Paths use '/' separators and folder results end
 * with '/', so file names can be appended directly. StoredEventFile combines MonthlyFolder with
 * ExistingFile to search the months it is given.
 */
#include "workflows/NoteFolders.h"

#include <QString>

#include <cstdio>
#include <filesystem>

namespace pravex::workflows {
namespace fs = std::filesystem;

// Any model other than moNFCe counts as NF-e.
std::string ModelWord(ModeloDF model) { return model == moNFCe ? "NFCE" : "NFE"; }

std::string ModelNotesFolder(const std::string& base, ModeloDF model) {
  return base + (model == moNFCe ? "/Arquivos NFCe/" : "/Arquivos NFe/") + ModelWord(model) + "/";
}

std::string InProcessingFolder(const std::string& base, ModeloDF model) {
  return ModelNotesFolder(base, model) + "emProcessamento/";
}

std::string AuthorizedFolder(const std::string& base, ModeloDF model) { return ModelNotesFolder(base, model) + "Autorizadas/"; }

std::string MonthlyFolder(const std::string& notesFolder, int year, int month) {
  char yyyymm[16];
  // The year and month are zero-padded to four and two digits; month 3 gives "03".
  std::snprintf(yyyymm, sizeof yyyymm, "%04d%02d", year, month);
  std::string folder = notesFolder;
  // A "/" is added only when missing, so a folder given with or without one gives the same path.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + yyyymm + "/";
}

std::string NoteFileName(const std::string& accessKey) { return accessKey + "-nfe.xml"; }

std::string EventFileName(const std::string& typeCode, const std::string& accessKey, int sequence) {
  char seq[16];
  // A single digit is padded to two: 1 gives "01", while 123 stays "123".
  std::snprintf(seq, sizeof seq, "%02d", sequence);
  return typeCode + accessKey + seq + "-procEventoNFe.xml";
}

std::string StoredEventFile(const std::string& eventsFolder, const std::string& fileName,
                            std::initializer_list<FolderMonth> months) {
  for (const FolderMonth& m : months) {
    // Months with a zero or negative year or month are skipped. The first month that holds the
    // file wins.
    if (m.year <= 0 || m.month <= 0) continue;
    if (std::string file = ExistingFile(MonthlyFolder(eventsFolder, m.year, m.month) + fileName); !file.empty())
      return file;
  }
  return {};
}

std::string ExistingFile(const std::string& path) {
  std::error_code ec;
  // Tries the exact path first. Otherwise it scans the parent folder without regard to letter case
  // and returns the first entry with the same name. A parent that cannot be listed sets ec and
  // ends the scan, giving empty.
  if (path.empty()) return {};
  if (fs::is_regular_file(path, ec)) return path;
  const fs::path p(path);
  const QString wanted = QString::fromStdString(p.filename().string());
  for (const fs::directory_entry& entry : fs::directory_iterator(p.parent_path(), ec))
    if (entry.is_regular_file(ec) &&
        QString::fromStdString(entry.path().filename().string()).compare(wanted, Qt::CaseInsensitive) == 0)
      return entry.path().string();
  return {};
}

} // namespace pravex::workflows
