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

// A cancellation status on a record that leaves the note cancelled: the answers of a registered
// event (135 linked to the note, 136 registered but not linked, 155 past the cancellation
// deadline), or 101, the note's own status once cancelled. Read here and, as SQL, by the lists.
constexpr int kCancelamentoRegistrado[] = {101, 135, 136, 155};

constexpr bool CancelamentoRegistrado(int cStat) {
  for (const int c : kCancelamentoRegistrado)
    if (c == cStat) return true;
  return false;
}

// An event's answer that says the authority registered it: all of the above but the note's 101.
constexpr bool EventoRegistrado(int cStat) { return cStat != 101 && CancelamentoRegistrado(cStat); }

constexpr bool CstatConfirmada(int cStat) { return ClasseDoStatus(cStat) == ClasseStatus::Autorizado; }
constexpr bool CstatCancelada(int cStat) { return ClasseDoStatus(cStat) == ClasseStatus::Cancelado; }

} // namespace pravex::webservices
