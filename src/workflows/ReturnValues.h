#pragma once
// What CollectReturnValues gathers for the new return record (EMP_NFS_RETORNO), as texts named after
// the columns they fill. Dates are "dd/mm/yyyy" and times "hh:nn:ss"; an empty text is a null.
#include <string>

namespace pravex::workflows {

struct ReturnValues {
  std::string FKNFS_ID;       // NFSR_FKNFS_ID
  std::string PED_NUMERO;     // NFSR_PED_NUMERO
  std::string NF_SERIE;       // NFSR_NF_SERIE
  std::string NF_MODELO;      // NFSR_NF_MODELO
  std::string AMBIENTE;       // NFSR_AMBIENTE
  std::string CODSTATUS;      // NFSR_RECIBO_CODSTATUS
  std::string DESCSTATUS;     // NFSR_RECIBO_DESCSTATUS, also the order's NFS_NF_RET
  std::string DATA_AUTORIZACAO, HORA_AUTORIZACAO;
  std::string DATA_ENTREGA, HORA_ENTREGA;  // emission (or generation) moment
  std::string TEMPORESPOSTA;
  std::string PROTOCOLO;
  std::string NUM_LOTE;
  std::string RECIBO_NUMERO;
};

} // namespace pravex::workflows
