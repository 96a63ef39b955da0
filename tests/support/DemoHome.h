#pragma once
// The demo base folder of the tests: made once per test process by the project's own script
// (demo ERP database, connection files, header pictures), and private copies of it.
#include <filesystem>
#include <string>

namespace pravex::test {

// A folder of this test process, removed when it ends.
const std::filesystem::path& RunFolder();
// The demo base folder of this process, made on first use.
const std::filesystem::path& DemoTemplate();
// A copy of the demo base folder under RunFolder(); its connection file points at its own database.
std::filesystem::path CopyDemoHome(const std::string& name);

// The access key of a sale of the demo company: a note its returns can refer to.
std::string DemoSaleKey();

// A whole file, bytes as they are; empty when it cannot be read.
std::string ReadFile(const std::string& path);

} // namespace pravex::test
