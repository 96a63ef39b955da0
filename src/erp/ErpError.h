#pragma once
// A failure of the ERP database: carries the database's own message and, when the database
// gave one, its SQL code (update conflicts and key violations are told apart by it).
#include <stdexcept>
#include <string>

namespace pravex::erp {

class ErpError : public std::runtime_error {
public:
  explicit ErpError(const std::string& message, int sqlCode = 0)
      : std::runtime_error(message), sqlCode_(sqlCode) {}
  int sqlCode() const { return sqlCode_; }

private:
  int sqlCode_;
};

} // namespace pravex::erp
