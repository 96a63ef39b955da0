#pragma once
// Fills the model from one record of a text-layout file: a visitor of the layout description that
// enters only the groups on the record's path and takes each leaf there from the record by name.
#include "engine/model/NFeModel.h"
#include "engine/xml/NFeLayout.h"
#include "engine/xml/TipoCampo.h"

#include <string>
#include <string_view>
#include <vector>

namespace pravex {

// One line of the file split at "|", with what a message about it needs.
struct RegistroTXT {
  std::string id;                   // upper case, today's identifier
  std::vector<std::string> valores; // valores[0] is the identifier as written
  int linha = 0;

  // Fields after the identifier. Each is followed by "|", so the empty text after the last one is
  // no field; a line without the final "|" counts the same.
  std::size_t QuantidadeCampos() const {
    return valores.size() - 1 - (valores.size() > 1 && valores.back().empty() ? 1 : 0);
  }
};

class LayoutTXT;

class PreenchedorRegistro : public layout::OpcoesVisitante {
public:
  static constexpr bool writing = false;

  // `caminho` names the groups from infNFe down; "*" stands for the group a choice picks, which is
  // `escolha` when given (the record decides the ICMS or PIS situation, not the model).
  PreenchedorRegistro(const LayoutTXT& layout, const RegistroTXT& registro, std::vector<std::string_view> caminho,
                      std::string_view escolha = {});

  bool when(bool) const { return true; }

  template <class F> void g(const char* tag, F&& corpo) {
    if (!proximo(tag)) return;
    ++nivel_;
    corpo();
    --nivel_;
  }
  template <class F> void gr(const char* tag, F&& corpo) { g(tag, corpo); }
  template <class F> void gChoice(const char* tag, F&& corpo) {
    if (!proximo(tag)) return;
    ++nivel_;
    corpo(escolha_.empty() ? std::string_view(tag) : escolha_);
    --nivel_;
  }
  // A record fills the last entry of a list; creating entries is the record's own effect.
  template <class T, class F> void l(const char* tag, std::vector<T>& itens, F&& corpo) {
    if (!proximo(tag) || itens.empty()) return;
    ++nivel_;
    corpo(itens.back());
    --nivel_;
  }

  void attr(const char* nome, std::string& valor);
  void attr(const char* nome, int& valor);
  void text(std::string& valor);
  void f(TipoCampo tc, const char* id, const char* tag, int min, int max, int occ, std::string& v);
  void f(TipoCampo tc, const char* id, const char* tag, int min, int max, int occ, int& v);
  void f(TipoCampo tc, const char* id, const char* tag, int min, int max, int occ, Decimal& v);
  void f(TipoCampo tc, const char* id, const char* tag, int min, int max, int occ, double& v);
  void f(TipoCampo tc, const char* id, const char* tag, int min, int max, int occ, DateTime& v);
  void t(const char* id, const char* tag, int min, int max, int occ, std::string& v) {
    f(tcStr, id, tag, min, max, occ, v);
  }
  template <class E, std::size_t N> void e(const char*, const char* tag, int, E& v, const EnumCode<E> (&tabela)[N]) {
    std::string s;
    if (!valor(tag, s)) return;
    s = Aparado(s);
    if (s.empty()) return;
    for (const auto& linha : tabela)
      if (IguaisSemCaixa(linha.code, s)) {
        v = linha.value;
        return;
      }
    Invalido(tag, s);
  }
  void dh(const char* id, const char* tag, int occ, DateTime& v) { f(tcDatHor, id, tag, 0, 0, occ, v); }
  void doc(const char* id, int occ, std::string& cnpjCpf, bool completar);
  void csrt(NFe&) {}

  // "Erro ao ler o campo " + field + ". Conteúdo inválido = " + text, naming the line.
  [[noreturn]] void Invalido(std::string_view campo, std::string_view texto) const;
  static bool IguaisSemCaixa(std::string_view a, std::string_view b);
  static std::string Aparado(std::string_view s);

private:
  bool proximo(std::string_view tag) const;
  bool naFolha() const { return nivel_ == caminho_.size(); }
  // The record's text for the field named `tag`; false when the layout or the line has none.
  bool valor(std::string_view tag, std::string& texto) const;

  const std::vector<std::string>* campos_; // of the record, in the file's layout
  const RegistroTXT& registro_;
  std::vector<std::string_view> caminho_;
  std::string_view escolha_;
  std::size_t nivel_ = 0;
};

} // namespace pravex
