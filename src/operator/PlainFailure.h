#pragma once
// The program's own plain Portuguese before the technical text of a failure the operator meets
// often (the network library's connection errors, the database's lock errors), so the message says
// what happened and the technical text stays after it for support.
#include <QString>

#include <array>

namespace pravex {

struct PlainFailure {
  const char* technical;  // a part of the technical text, compared ignoring letter case
  const char* plain;
};

inline constexpr std::array<PlainFailure, 12> kPlainFailures{{
    {"Database already opened with engine instance",
     "O banco de dados já está aberto por outra cópia do programa nesta pasta."},
    {"lock time-out on wait transaction",
     "O registro está em uso por outra estação ou cópia do programa. Tente de novo em instantes."},
    {"deadlock", "O registro está em uso por outra estação ou cópia do programa. Tente de novo em instantes."},
    {"Your user name and password are not defined",
     "Usuário ou senha do banco de dados recusados: confira o arquivo dbxconnections.ini."},
    {"Error while trying to open file",
     "O arquivo do banco de dados não foi encontrado ou não pôde ser aberto: confira o arquivo "
     "dbxconnections.ini."},
    {"Couldn't connect to server",
     "Não foi possível conectar ao servidor. Verifique a conexão com a internet e o proxy."},
    {"Connection refused", "O servidor recusou a conexão. Verifique a conexão com a internet e o proxy."},
    {"Could not resolve proxy", "O endereço do proxy não foi encontrado. Confira o proxy nas configurações."},
    {"Couldn't resolve proxy", "O endereço do proxy não foi encontrado. Confira o proxy nas configurações."},
    {"resolve host", "O endereço do servidor não foi encontrado. Verifique a conexão com a internet."},
    {"Timeout was reached", "O servidor não respondeu a tempo. Tente de novo em instantes."},
    {"SSL certificate problem",
     "O certificado do servidor não foi aceito: confira a cadeia de CAs ([WebService] CABundle)."},
}};

// The plain text, a blank line and the technical text, when a row of the table matches; else
// the text as it came.
inline QString WithPlainFailure(const QString& text) {
  for (const PlainFailure& row : kPlainFailures) {
    const QString plain = QString::fromUtf8(row.plain);
    if (text.contains(QLatin1String(row.technical), Qt::CaseInsensitive) && !text.startsWith(plain))
      return plain + QStringLiteral("\n\n") + text;
  }
  return text;
}

} // namespace pravex
