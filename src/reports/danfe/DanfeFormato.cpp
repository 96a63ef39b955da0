/*
 * Formats DANFE values in Brazilian style: decimals with '.' thousands and ',' decimals, masked
 * CNPJ/CPF, CEP and phone numbers, zero-padded note numbers and series, and dates and times. The
 * CNPJ/CPF and phone masks apply only at the lengths they expect; other text is returned as given.
 * Date-times can be moved first to the issuer state's clock by noRelogioDaUF.
 */
#include "reports/danfe/DanfeFormato.h"

#include "engine/core/DocumentoFiscal.h"
#include "engine/webservices/UFs.h"
#include "engine/xml/TextoXml.h"

namespace pravex::reports {

QString formatarValor(Decimal v, int casas) {
  // Rounding is capped at Decimal::kScale, while the text still shows `casas` decimals.
  const std::string texto = v.rounded(std::min(casas, Decimal::kScale)).toString(casas);
  const bool negativo = !texto.empty() && texto.front() == '-';
  const std::string corpo = negativo ? texto.substr(1) : texto;
  const auto ponto = corpo.find('.');
  const std::string inteiro = corpo.substr(0, ponto);
  QString grupos;
  // A dot goes before each digit that leaves a multiple of three after it, e.g. 1234567 gives
  // 1.234.567.
  for (std::size_t i = 0; i < inteiro.size(); ++i) {
    if (i > 0 && (inteiro.size() - i) % 3 == 0) grupos += QLatin1Char('.');
    grupos += QLatin1Char(inteiro[i]);
  }
  if (ponto != std::string::npos) grupos += QLatin1Char(',') + QString::fromStdString(corpo.substr(ponto + 1));
  // The sign is removed before grouping and put back in front, so -1234 gives -1.234.
  return negativo ? QLatin1Char('-') + grupos : grupos;
}

namespace {
// Applies a mask where '#' takes the next digit.
QString mascarar(const std::string& digitos, const char* mascara) {
  QString saida;
  std::size_t i = 0;
  // Each '#' consumes one digit; the callers check the digit count first.
  for (const char* m = mascara; *m; ++m) saida += (*m == '#') ? QLatin1Char(digitos[i++]) : QLatin1Char(*m);
  return saida;
}
}

QString formatarCNPJCPF(const std::string& documento) {
  const std::string d = SomenteNumeros(documento);
  if (d.size() == 14) return mascarar(d, "##.###.###/####-##");
  if (d.size() == 11) return mascarar(d, "###.###.###-##");
  return q(documento);
}

QString formatarCEP(const std::string& cep) {
  std::string d = SomenteNumeros(cep);
  if (d.empty() || d.size() > 8) return q(cep);
  // Missing leading zeros are restored, e.g. 1310100 becomes 01310100 and prints as 01310-100.
  d.insert(0, 8 - d.size(), '0');
  return mascarar(d, "#####-###");
}

QString formatarFone(const std::string& fone) {
  const std::string d = SomenteNumeros(fone);
  if (d.size() == 10) return mascarar(d, "(##) ####-####");
  if (d.size() == 11) return mascarar(d, "(##) #####-####");
  if (d.size() == 8) return mascarar(d, "####-####");
  if (d.size() == 9) return mascarar(d, "#####-####");
  return q(fone);
}

QString agruparDeQuatro(const std::string& digitos) {
  QString saida;
  for (std::size_t i = 0; i < digitos.size(); ++i) {
    if (i > 0 && i % 4 == 0) saida += QLatin1Char(' ');
    saida += QLatin1Char(digitos[i]);
  }
  return saida;
}

QString formatarNumeroNF(long nNF, bool agrupado) {
  if (!agrupado) return QString::number(nNF);
  // E.g. 123 is padded to 000000123 and shown as 000.000.123.
  const QString nove = QStringLiteral("%1").arg(nNF, 9, 10, QLatin1Char('0'));
  return nove.left(3) + QLatin1Char('.') + nove.mid(3, 3) + QLatin1Char('.') + nove.mid(6);
}

QString formatarSerie(int serie) { return QStringLiteral("%1").arg(serie, 3, 10, QLatin1Char('0')); }

QString formatarData(const DateTime& d) {
  if (d.isNull()) return {};
  return QStringLiteral("%1/%2/%3")
      .arg(d.day, 2, 10, QLatin1Char('0'))
      .arg(d.month, 2, 10, QLatin1Char('0'))
      .arg(d.year, 4, 10, QLatin1Char('0'));
}

QString formatarHora(const DateTime& d) {
  if (d.isNull()) return {};
  return QStringLiteral("%1:%2:%3")
      .arg(d.hour, 2, 10, QLatin1Char('0'))
      .arg(d.minute, 2, 10, QLatin1Char('0'))
      .arg(d.second, 2, 10, QLatin1Char('0'));
}

QString formatarDataHora(const DateTime& d) {
  if (d.isNull()) return {};
  return formatarData(d) + QLatin1Char(' ') + formatarHora(d);
}

// The IBGE state code is turned into the state's code before the date-time is moved to its clock.
DateTime noRelogioDaUF(int cUF, const DateTime& d) { return NoFusoDaUF(webservices::CUFtoUF(cUF), d); }

} // namespace pravex::reports
