#pragma once
// The classes of status codes the engine acts on; every other code is a rejection or a denial.
namespace pravex::webservices {

enum class ClasseStatus { Outra, Autorizado, Cancelado, LoteRecebido, LoteProcessado, LoteEmProcessamento, EmOperacao };

constexpr ClasseStatus ClasseDoStatus(int cStat) {
  struct Linha {
    int cStat;
    ClasseStatus classe;
  };
  constexpr Linha kTabela[] = {
      {100, ClasseStatus::Autorizado},          {150, ClasseStatus::Autorizado},
      {101, ClasseStatus::Cancelado},           {135, ClasseStatus::Cancelado},
      {151, ClasseStatus::Cancelado},           {155, ClasseStatus::Cancelado},
      {103, ClasseStatus::LoteRecebido},        {104, ClasseStatus::LoteProcessado},
      {105, ClasseStatus::LoteEmProcessamento}, {107, ClasseStatus::EmOperacao},
  };
  for (const Linha& l : kTabela)
    if (l.cStat == cStat) return l.classe;
  return ClasseStatus::Outra;
}

constexpr bool CstatConfirmada(int cStat) { return ClasseDoStatus(cStat) == ClasseStatus::Autorizado; }
constexpr bool CstatCancelada(int cStat) { return ClasseDoStatus(cStat) == ClasseStatus::Cancelado; }

} // namespace pravex::webservices
