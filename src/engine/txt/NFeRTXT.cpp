/*
 * Reads NF-e notes from the pipe-separated text format into NFe objects. CarregarArquivo or
 * CarregarTexto must run first: they convert the bytes to UTF-8 and split them into
 * ConteudoArquivo_, which LerTxt then walks line by line. Each "A" record starts a note and
 * selects the layout of its version. Every other record is looked up in the efeitos table, whose
 * rows create list entries and hand the note to layout::infNFe through a PreenchedorRegistro for
 * one group path. lidos_ gathers the current note's identifiers so that conferirNota can demand B,
 * H and W02.
 */
#include "engine/txt/NFeRTXT.h"

#include "engine/core/Codificacao.h"
#include "engine/core/EDFeException.h"
#include "engine/key/ChaveAcesso.h"
#include "engine/txt/LayoutTXT.h"
#include "engine/txt/PreenchedorRegistro.h"
#include "engine/xml/NFeLayout.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace pravex {

namespace {

// A record that fills the last entry of a list found the list empty.
struct SemAnterior {
  const char* registro;
};

template <class T> T& ultimo(std::vector<T>& lista, const char* registro) {
  // Thrown instead of an EDFeException because only lerRegistro knows the line being read; it
  // catches this and rethrows with the line and both record names.
  if (lista.empty()) throw SemAnterior{registro};
  return lista.back();
}
// The item that every product and tax record fills is the last one an H record created.
Det& item(NFe& n) { return ultimo(n.det, "H"); }
bool sempre(NFe&) { return true; }
void nada(NFe&) {}

void paisPadrao(Endereco& e) {
  // An address with no country code gets Brazil's, 1058 with the name BRASIL; a code already read
  // is left alone, along with its name.
  if (e.cPais == 0) {
    e.cPais = 1058;
    e.xPais = "BRASIL";
  }
}

// What each record does to the document: the entry it creates first (or whether it applies at all),
// the path of the group its fields fill, the ICMS/PIS/COFINS situation it stands for, and what
// follows from the fields. A record with two rows fills two groups.
struct Efeito {
  std::string_view id;
  std::vector<std::string_view> caminho;
  std::string_view escolha = {};
  // antes runs before the fields are filled: it creates the list entry the path points into,
  // throws SemAnterior through ultimo when the parent entry is missing, or returns false to skip
  // the row. depois runs after the filling.
  bool (*antes)(NFe&) = sempre;
  void (*depois)(NFe&) = nada;
};

// Wraps a statement in a captureless lambda returning true, which converts to the antes function
// pointer; the statement's value is discarded, so CRIA(item(n)) only checks that an H came before.
#define CRIA(expr)                                                                                                     \
  [](NFe& n) {                                                                                                         \
    expr;                                                                                                              \
    return true;                                                                                                       \
  }
#define DEPOIS(expr) [](NFe& n) { expr; }

const std::vector<Efeito>& efeitos() {
  // A record's rows run in table order, so of the two BA10 rows the first creates the reference
  // and fills refNFP, and the second fills the same entry at the NFref level.
  static const std::vector<Efeito> tabela = {
      {"B", {"ide"}},
      {"BA02", {"ide", "NFref"}, {}, CRIA(n.ide.NFref.emplace_back())},
      {"BA03", {"ide", "NFref", "refNF"}, {}, CRIA(n.ide.NFref.emplace_back())},
      {"BA10", {"ide", "NFref", "refNFP"}, {}, CRIA(n.ide.NFref.emplace_back())},
      {"BA10", {"ide", "NFref"}},
      {"BA13", {"ide", "NFref", "refNFP"}, {}, CRIA(ultimo(n.ide.NFref, "BA10"))},
      {"BA14", {"ide", "NFref", "refNFP"}, {}, CRIA(ultimo(n.ide.NFref, "BA10"))},
      {"B20I", {"ide", "NFref"}, {}, CRIA(n.ide.NFref.emplace_back())},
      {"BA20", {"ide", "NFref", "refECF"}, {}, CRIA(n.ide.NFref.emplace_back())},
      {"C", {"emit"}},
      {"C02", {"emit"}, {}, [](NFe& n) { return n.emit.CNPJCPF.empty(); }},
      {"C02A", {"emit"}, {}, [](NFe& n) { return n.emit.CNPJCPF.empty(); }},
      {"C05", {"emit", "enderEmit"}, {}, sempre, DEPOIS(paisPadrao(n.emit.enderEmit))},
      {"D", {"avulsa"}},
      {"E", {"dest"}},
      {"E02", {"dest"}},
      {"E03", {"dest"}},
      {"E03A", {"dest"}},
      {"E05", {"dest", "enderDest"}, {}, sempre, DEPOIS(paisPadrao(n.dest.enderDest))},
      {"F", {"retirada"}},
      {"F02", {"retirada"}},
      {"F02A", {"retirada"}},
      {"F02B", {"retirada"}},
      {"G", {"entrega"}},
      {"G02", {"entrega"}},
      {"G02A", {"entrega"}},
      {"G02B", {"entrega"}},
      {"GA02", {"autXML"}, {}, CRIA(n.autXML.emplace_back())},
      {"GA03", {"autXML"}, {}, CRIA(n.autXML.emplace_back())},
      // the record's own NItem is not used: items are numbered as they come
      {"H", {"det"}, {}, CRIA(n.det.emplace_back()), DEPOIS(n.det.back().nItem = static_cast<int>(n.det.size()))},
      {"I", {"det", "prod"}, {}, CRIA(item(n))},
      {"I05A", {"det", "prod", "NVE"}, {}, CRIA(item(n).prod.NVE.emplace_back())},
      {"I05C", {"det", "prod"}, {}, CRIA(item(n))},
      {"I18", {"det", "prod", "DI"}, {}, CRIA(item(n).prod.DI.emplace_back())},
      {"I25", {"det", "prod", "DI", "adi"}, {}, CRIA(ultimo(item(n).prod.DI, "I18").adi.emplace_back())},
      {"I50", {"det", "prod", "detExport"}, {}, CRIA(item(n).prod.detExport.emplace_back())},
      {"I52", {"det", "prod", "detExport", "exportInd"}, {}, CRIA(ultimo(item(n).prod.detExport, "I50"))},
      {"I80", {"det", "prod", "rastro"}, {}, CRIA(item(n).prod.rastro.emplace_back())},
      {"JA", {"det", "prod", "veicProd"}, {}, CRIA(item(n))},
      {"K", {"det", "prod", "med"}, {}, CRIA(item(n).prod.med.emplace_back())},
      {"L", {"det", "prod", "arma"}, {}, CRIA(item(n).prod.arma.emplace_back())},
      {"LA", {"det", "prod", "comb"}, {}, CRIA(item(n))},
      {"LA07", {"det", "prod", "comb", "CIDE"}, {}, CRIA(item(n))},
      {"LA11", {"det", "prod", "comb", "encerrante"}, {}, CRIA(item(n))},
      {"LB", {"det", "prod"}, {}, CRIA(item(n))},
      {"M", {"det", "imposto"}, {}, CRIA(item(n))},
      {"N02", {"det", "imposto", "ICMS", "*"}, "ICMS00", CRIA(item(n))},
      {"N03", {"det", "imposto", "ICMS", "*"}, "ICMS10", CRIA(item(n))},
      {"N04", {"det", "imposto", "ICMS", "*"}, "ICMS20", CRIA(item(n))},
      {"N05", {"det", "imposto", "ICMS", "*"}, "ICMS30", CRIA(item(n))},
      {"N06", {"det", "imposto", "ICMS", "*"}, "ICMS40", CRIA(item(n))},
      {"N07", {"det", "imposto", "ICMS", "*"}, "ICMS51", CRIA(item(n))},
      {"N08", {"det", "imposto", "ICMS", "*"}, "ICMS60", CRIA(item(n))},
      {"N09", {"det", "imposto", "ICMS", "*"}, "ICMS70", CRIA(item(n))},
      {"N10", {"det", "imposto", "ICMS", "*"}, "ICMS90", CRIA(item(n))},
      {"N10A", {"det", "imposto", "ICMS", "*"}, "ICMSPart", CRIA(item(n))},
      {"N10B", {"det", "imposto", "ICMS", "*"}, "ICMSST", CRIA(item(n))},
      {"N10C", {"det", "imposto", "ICMS", "*"}, "ICMSSN101", CRIA(item(n))},
      {"N10D", {"det", "imposto", "ICMS", "*"}, "ICMSSN102", CRIA(item(n))},
      {"N10E", {"det", "imposto", "ICMS", "*"}, "ICMSSN201", CRIA(item(n))},
      {"N10F", {"det", "imposto", "ICMS", "*"}, "ICMSSN202", CRIA(item(n))},
      {"N10G", {"det", "imposto", "ICMS", "*"}, "ICMSSN500", CRIA(item(n))},
      {"N10H", {"det", "imposto", "ICMS", "*"}, "ICMSSN900", CRIA(item(n))},
      {"NA", {"det", "imposto", "ICMSUFDest"}, {}, CRIA(item(n))},
      {"O", {"det", "imposto", "IPI"}, {}, CRIA(item(n))},
      {"O07", {"det", "imposto", "IPI", "*"}, {}, CRIA(item(n))},
      {"O08", {"det", "imposto", "IPI", "*"}, {}, CRIA(item(n))},
      {"O10", {"det", "imposto", "IPI", "*"}, {}, CRIA(item(n))},
      {"O11", {"det", "imposto", "IPI", "*"}, {}, CRIA(item(n))},
      {"P", {"det", "imposto", "II"}, {}, CRIA(item(n))},
      {"Q02", {"det", "imposto", "PIS", "*"}, "PISAliq", CRIA(item(n))},
      {"Q03", {"det", "imposto", "PIS", "*"}, "PISQtde", CRIA(item(n))},
      {"Q04", {"det", "imposto", "PIS", "*"}, "PISNT", CRIA(item(n))},
      {"Q05", {"det", "imposto", "PIS", "*"}, "PISOutr", CRIA(item(n))},
      {"Q07", {"det", "imposto", "PIS", "*"}, "PISOutr", CRIA(item(n))},
      {"Q10", {"det", "imposto", "PIS", "*"}, "PISOutr", CRIA(item(n))},
      {"R", {"det", "imposto", "PISST"}, {}, CRIA(item(n))},
      {"R02", {"det", "imposto", "PISST"}, {}, CRIA(item(n))},
      {"R04", {"det", "imposto", "PISST"}, {}, CRIA(item(n))},
      {"S02", {"det", "imposto", "COFINS", "*"}, "COFINSAliq", CRIA(item(n))},
      {"S03", {"det", "imposto", "COFINS", "*"}, "COFINSQtde", CRIA(item(n))},
      {"S04", {"det", "imposto", "COFINS", "*"}, "COFINSNT", CRIA(item(n))},
      {"S05", {"det", "imposto", "COFINS", "*"}, "COFINSOutr", CRIA(item(n))},
      {"S07", {"det", "imposto", "COFINS", "*"}, "COFINSOutr", CRIA(item(n))},
      {"S09", {"det", "imposto", "COFINS", "*"}, "COFINSOutr", CRIA(item(n))},
      {"T", {"det", "imposto", "COFINSST"}, {}, CRIA(item(n))},
      {"T02", {"det", "imposto", "COFINSST"}, {}, CRIA(item(n))},
      {"T04", {"det", "imposto", "COFINSST"}, {}, CRIA(item(n))},
      {"U", {"det", "imposto", "ISSQN"}, {}, CRIA(item(n))},
      {"UA", {"det", "impostoDevol"}, {}, CRIA(item(n))},
      {"UA3", {"det", "impostoDevol", "IPI"}, {}, CRIA(item(n))},
      {"W02", {"total", "ICMSTot"}},
      {"W04C", {"total", "ICMSTot"}},
      {"W04E", {"total", "ICMSTot"}},
      {"W04G", {"total", "ICMSTot"}},
      {"W17", {"total", "ISSQNtot"}},
      {"W23", {"total", "retTrib"}},
      {"X", {"transp"}},
      {"X03", {"transp", "transporta"}},
      {"X04", {"transp", "transporta"}},
      {"X05", {"transp", "transporta"}},
      {"X11", {"transp", "retTransp"}},
      {"X18", {"transp", "veicTransp"}},
      {"X22", {"transp", "reboque"}, {}, CRIA(n.transp.reboque.emplace_back())},
      {"X25A", {"transp"}},
      {"X25B", {"transp"}},
      {"X26", {"transp", "vol"}, {}, CRIA(n.transp.vol.emplace_back())},
      {"X33", {"transp", "vol", "lacres"}, {}, CRIA(ultimo(n.transp.vol, "X26").lacres.emplace_back())},
      {"Y02", {"cobr", "fat"}},
      {"Y07", {"cobr", "dup"}, {}, CRIA(n.cobr.dup.emplace_back())},
      {"YA01", {"pag", "detPag"}, {}, CRIA(n.pag.detPag.emplace_back())},
      {"YA04",
       {"pag", "detPag", "card"},
       {},
       CRIA(ultimo(n.pag.detPag, "YA01")),
       DEPOIS(n.pag.detPag.back().card.tpIntegra = tiPagIntegrado)},
      {"YA09", {"pag"}},
      // before 4.00 the payment record carries the payment and its card
      {"YA", {"pag"}, {}, CRIA(n.pag.detPag.emplace_back())},
      {"YA",
       {"pag", "card"},
       {},
       sempre,
       DEPOIS(auto& c = n.pag.detPag.back().card;
              if (!c.CNPJ.empty() || !c.cAut.empty()) c.tpIntegra = tiPagIntegrado)},
      {"Z", {"infAdic"}},
      {"Z04", {"infAdic", "obsCont"}, {}, CRIA(n.infAdic.obsCont.emplace_back())},
      {"Z07", {"infAdic", "obsFisco"}, {}, CRIA(n.infAdic.obsFisco.emplace_back())},
      {"Z10", {"infAdic", "procRef"}, {}, CRIA(n.infAdic.procRef.emplace_back())},
      {"ZA", {"exporta"}},
      {"ZB", {"compra"}},
      {"ZC", {"cana"}},
      {"ZC04", {"cana", "forDia"}, {}, CRIA(n.cana.forDia.emplace_back())},
      {"ZC10", {"cana", "deduc"}, {}, CRIA(n.cana.deduc.emplace_back())},
      {"ZD01", {"infRespTec"}},
  };
  return tabela;
}

#undef CRIA
#undef DEPOIS

// The rows of one record, in table order.
const std::vector<const Efeito*>& efeitosDe(std::string_view id) {
  // Grouped once from the table; the string_view keys point into the table's literals, which live
  // for the whole program.
  static const std::map<std::string_view, std::vector<const Efeito*>, std::less<>> porId = [] {
    std::map<std::string_view, std::vector<const Efeito*>, std::less<>> m;
    for (const Efeito& e : efeitos()) m[e.id].push_back(&e);
    return m;
  }();
  static const std::vector<const Efeito*> nenhum;
  const auto it = porId.find(id);
  // An identifier the table lacks gets an empty list, so lerRegistro fills nothing for it but
  // still records it as read.
  return it == porId.end() ? nenhum : it->second;
}

// Opening records of a group and the technical responsible's CSRT (a setting of this issuer, not a
// value of the note): known, with nothing to fill.
bool semEfeito(std::string_view id) {
  for (std::string_view s : {"A", "N", "Q", "S", "W", "Y", "ZD07"})
    if (id == s) return true;
  return false;
}

} // namespace

bool NFeRTXT::CarregarArquivo(const std::string& arquivo) {
  // Binary mode keeps the bytes unchanged for TextoEmUtf8; "\r" line ends are dropped later, in
  // CarregarTexto.
  std::ifstream in(arquivo, std::ios::binary);
  // Only a file that cannot be opened gives false; errors in its content come out of CarregarTexto
  // as EDFeException.
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CarregarTexto(bytes);
  return true;
}

void NFeRTXT::CarregarTexto(std::string_view bytes) {
  std::string texto;
  try {
    // The conversion error is rethrown with a prefix, and ConteudoArquivo_ is cleared only after
    // the conversion succeeds.
    texto = TextoEmUtf8(bytes);
  } catch (const EDFeException& e) {
    throw EDFeException(std::string("Arquivo TXT inválido: ") + e.what());
  }
  ConteudoArquivo_.clear();
  std::istringstream linhas(texto);
  for (std::string linha; std::getline(linhas, linha);) {
    // Handles "\r\n" line ends; a lone "\r" inside a line is kept and checked like any other
    // character.
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    if (!SoCaracteresXml(linha))
      throw EDFeException("Arquivo TXT inválido: caractere não permitido na linha " +
                          std::to_string(ConteudoArquivo_.size() + 1) + ".");
    ConteudoArquivo_.push_back(std::move(linha));
  }
}

bool NFeRTXT::LerTxt() {
  notas_.clear();
  ignorados_.clear();
  // Both lists are cleared first, so nothing from an earlier read survives a false return.
  if (ConteudoArquivo_.empty()) return false;

  const std::string& cabecalho = ConteudoArquivo_.front();
  // rfind at position 0 tests for a prefix: the header must start with "NOTAFISCAL" or "NOTA
  // FISCAL", or contain "NOTAFISCAL|" somewhere.
  if (cabecalho.rfind("NOTAFISCAL", 0) != 0 && cabecalho.rfind("NOTA FISCAL", 0) != 0 &&
      cabecalho.find("NOTAFISCAL|") == std::string::npos)
    return false;
  const std::string versao =
      ConteudoArquivo_.size() > 1 && ConteudoArquivo_[1].size() >= 6 ? ConteudoArquivo_[1].substr(2, 4) : std::string();
  if (versao.size() != 4 || !LayoutTXT::DaVersao(versao)) return false;

  // Starts at index 1, past the header; r.linha is the 1-based line number used in every message.
  for (std::size_t i = 1; i < ConteudoArquivo_.size(); ++i) {
    const std::string& linha = ConteudoArquivo_[i];
    if (PreenchedorRegistro::Aparado(linha).empty()) continue;
    RegistroTXT r;
    r.linha = static_cast<int>(i + 1);
    // Splits on "|" and keeps empty values; since inicio may equal the length, a trailing "|"
    // yields a final empty value, so "B|x|" becomes "B", "x" and "".
    for (std::size_t inicio = 0, fim; inicio <= linha.size(); inicio = fim + 1) {
      fim = std::min(linha.find('|', inicio), linha.size());
      r.valores.emplace_back(linha, inicio, fim - inicio);
    }
    // A line with no "|", or with a blank first value, cannot name a record, and it stops the
    // read.
    if (linha.find('|') == std::string::npos || PreenchedorRegistro::Aparado(r.valores.front()).empty())
      throw EDFeException("Arquivo TXT inválido: linha " + std::to_string(r.linha) +
                          " sem identificador de registro: " + linha);
    // Old identifiers are renamed here, so the layout and the efeitos table only ever see today's
    // upper-case ones.
    r.id = LayoutTXT::IdentificadorAtual(PreenchedorRegistro::Aparado(r.valores.front()));
    if (r.id == "A") {
      // The previous note is checked before the next one begins, because lidos_ only holds the
      // current note's records.
      if (!notas_.empty()) conferirNota();
      iniciarNota(r);
    } else {
      lerRegistro(r);
    }
  }
  // The count the header announces is not used: the notes are those the file carries, and files
  // from other systems do not keep the two in step.
  conferirNota();
  return true;
}

void NFeRTXT::iniciarNota(const RegistroTXT& a) {
  const std::string& linha = ConteudoArquivo_[static_cast<std::size_t>(a.linha - 1)];
  // Each A record reads its own version, so notes of different layouts can follow one another in
  // one file.
  const std::string versao = linha.size() >= 6 ? linha.substr(2, 4) : std::string();
  LayoutArquivoTXT_ = LayoutTXT::DaVersao(versao);
  if (!LayoutArquivoTXT_)
    throw EDFeException("Arquivo TXT inválido: versão de leiaute \"" + versao + "\" não suportada na linha " +
                        std::to_string(a.linha) + ".");
  NFe& n = notas_.emplace_back();
  // The version text becomes a number from its integer digit and its two decimals: "3.10" gives 3
  // + 10/100 = 3.1.
  n.infNFe.versao = std::stod(versao.substr(0, 1)) + std::stod(versao.substr(2, 2)) / 100.0;
  // Everything after "A|x.xx|" is the Id: "A|4.00|NFe3519...|" gives "NFe3519..." once the
  // trailing "|" and spaces are removed.
  std::string id = linha.size() > 7 ? linha.substr(7) : std::string();
  while (!id.empty() && (id.back() == '|' || id.back() == ' ')) id.pop_back();
  const std::string chave = id.rfind("NFe", 0) == 0 ? id.substr(3) : id;
  // "A|4.00|NFe|" names no key: the writer composes it from the note, as for an "A" without Id
  if (!chave.empty() && !ValidarChave(chave))
    throw EDFeException("Chave de acesso inválida no registro A (linha " + std::to_string(a.linha) + "): " + id);
  // A valid key keeps the Id as written, with its "NFe" prefix when it had one; no key leaves the
  // Id empty.
  n.infNFe.Id = chave.empty() ? std::string() : id;
  lidos_.clear();
}

void NFeRTXT::lerRegistro(const RegistroTXT& r) {
  // Any record before the first A stops the read; the message shows the identifier as written, not
  // as renamed.
  if (notas_.empty())
    throw EDFeException("Arquivo TXT inválido: registro " + r.valores.front() + " antes do registro A (linha " +
                        std::to_string(r.linha) + ").");
  if (!LayoutArquivoTXT_->Conhece(r.id) || semEfeito(r.id)) {
    // Records this layout does not know are listed in ignorados_ with their line; they and the
    // semEfeito records go into lidos_ without filling anything.
    if (!LayoutArquivoTXT_->Conhece(r.id)) ignorados_.push_back({r.linha, r.valores.front()});
    lidos_.push_back(r.id);
    return;
  }
  NFe& n = notas_.back();
  try {
    for (const Efeito* e : efeitosDe(r.id)) {
      // A row whose antes returns false is skipped whole, filling and depois included; once
      // emit.CNPJCPF holds a value, later C02 or C02A rows are skipped.
      if (!e->antes(n)) continue;
      PreenchedorRegistro preenchedor(*LayoutArquivoTXT_, r, e->caminho, e->escolha);
      // Each row gets a new filler carrying that row's path and escolha, so a record with two rows
      // fills two groups from the same values.
      layout::infNFe(preenchedor, n);
      e->depois(n);
    }
  } catch (const SemAnterior& falta) {
    throw EDFeException("Arquivo TXT inválido: registro " + r.valores.front() + " sem o registro " + falta.registro +
                        " que o precede (linha " + std::to_string(r.linha) + ").");
  }
  // Only a record that filled without an exception is added to lidos_.
  lidos_.push_back(r.id);
}

void NFeRTXT::conferirNota() const {
  // Each note needs at least one B, H and W02. The number in the message is notas_.size(), which
  // is the 1-based position of the note being checked, because the next note has not been added
  // yet.
  for (const char* obrigatorio : {"B", "H", "W02"})
    if (std::find(lidos_.begin(), lidos_.end(), obrigatorio) == lidos_.end())
      throw EDFeException("Arquivo TXT incompleto: a nota " + std::to_string(notas_.size()) + " não tem o registro " +
                          obrigatorio + ".");
}

} // namespace pravex
