#pragma once
// The six document lists of the main window: their pages, datasets and grids, the queries of
// each model, "ATUALIZAR", the two filters and the incremental search of the issued-notes lists.
#include "shell/lists/DateFilterEdit.h"
#include "shell/lists/ListGrid.h"
#include "erp/lists/ListSql.h"

#include <QObject>
#include <QSqlDatabase>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace pravex {
class Operator;
}

namespace pravex::shell::lists {

class DocumentLists : public QObject {
  Q_OBJECT
public:
  DocumentLists(Operator& op, std::function<QSqlDatabase()> connection, QObject* parent = nullptr);

  // --- the datasets (model 55 / model 65) ---
  ListDataset GRIDNotas, GRIDXmls, GRIDNFe, GRIDNotas02, GRIDXmls02, GRIDNFe02;
  ListDataset GridEntradas, GRIDXmlsEntradas, GRIDNFeEntradas;

  // --- the pages, in the order of the main page control ---
  QWidget* PEDIDOS;
  QWidget* Outras_Entradas;
  QWidget* XML;
  QWidget* Xml_Entradas;
  QWidget* NFs;
  QWidget* Nfs_Entradas;

  ListGrid* DBGrid_Notas;
  ListGrid* dbGrid_Entradas;
  ListGrid* DBGrid_XMLs;
  ListGrid* DBGrid_XMLs_Entradas;
  ListGrid* DBGrid_NFs;
  ListGrid* DbGrid_NfeEntradas;

  // Filters of "Saídas", "Entradas" and "NF-e's de Saídas".
  DateFilterEdit* edtDataInicialPedido;
  DateFilterEdit* edtDataFinalPedido;
  QComboBox* cmbStatusPedido;
  DateFilterEdit* edtDataInicialEntradas;
  DateFilterEdit* edtDataFinalEntradas;
  QComboBox* cmbStatusEntradas;
  DateFilterEdit* edtDataInicialNotas;
  DateFilterEdit* edtDataFinalNotas;
  QComboBox* cmbStatusNotas;
  QLabel* lbpesquisa;  // above the lists (placed by the main window)

  // Buttons of the workflows whose state the settings decide.
  QPushButton* btnGerarEnviarNFe;  // "GERAR XML E ENVIAR"
  QPushButton* btnGerarXML;        // "GERAR XML"
  QPushButton* btnEnviarXML;       // "ENVIAR XML"
  QPushButton* btnCartaCorrecao;   // "CARTA DE CORREÇÃO"
  QPushButton* btnConsultarCadastro;  // "CONSULTAR CADASTRO" on "Saídas"
  // Buttons of the other workflows.
  QPushButton* btnConsultarCadastroEntradas;  // "CONSULTAR CADASTRO" on "Entradas"
  QPushButton* Btn_ConsultarXmlPedido;        // "CONSULTAR XML" on "Saídas"
  QPushButton* btnConsultarXML;               // "CONSULTAR XML" on "NF-e's de Saídas"
  QPushButton* btnConsultarXMLDev;            // "CONSULTAR XML" on "Nf-e's de Entradas"
  QPushButton* btn_Reimprimir;                // "IMPRIMIR" on "NF-e's de Saídas"
  QPushButton* btnReenviarEmail;              // "REENVIAR E-MAIL" on "NF-e's de Saídas"
  QPushButton* btnReenviarEmailEntradas;      // "IMPRIMIR E REENVIAR E-MAIL" on "Nf-e's de Entradas" (disabled)
  QPushButton* Button18;                      // "IMPRIMIR" on "Xml Saídas"
  QPushButton* btnAtualizarXML;               // "ATUALIZAR" of "Xml Saídas"
  QPushButton* btnImpXML;                     // "IMPORTAR TXT/XML" on "Saídas"
  QPushButton* btnImpXmlEntradas;             // "IMPORTAR TXT/XML" on "Entradas"
  QPushButton* btnCancXML;                    // "CANCELAR COM XML" on "NF-e's de Saídas"
  QPushButton* btnCancCHAVE;                  // "CANCELAR PELA CHAVE" on "NF-e's de Saídas"
  QPushButton* btnCancXMLDev;                 // "CANCELAR COM XML" on "Nf-e's de Entradas"
  QPushButton* btnCancCHAVEDev;               // "CANCELAR PELA CHAVE" on "Nf-e's de Entradas"
  QPushButton* btnCartaCorrecaoDev;           // "CARTA DE CORREÇÃO" on "Nf-e's de Entradas"
  QPushButton* Button14;                      // "INUTILIZAR NUMERAÇÃO" on "Saídas"
  QPushButton* btnInutilizarNum;              // "INUTILIZAR NUMERAÇÃO" on "Xml Saídas"
  QPushButton* btnInutilizarNumDev;           // "INUTILIZAR NUMERAÇÃO" on "Xml Entradas"
  QPushButton* btnGerarEntrada;               // "GERAR XML" on "Entradas"
  QPushButton* btnGerarEnviarEntrada;         // "GERAR XML E ENVIAR" on "Entradas"
  QPushButton* btn_EnviarDev;                 // "ENVIAR XML" on "Xml Entradas"
  QPushButton* btnEnviarPendentesEpec;        // "ENVIAR PENDENTES EPEC" on "Xml Saídas"

  // The "ATUALIZAR" of a list's page.
  QPushButton* AtualizarOf(QWidget* page) const;

  ModeloDF model() const { return model_; }
  // Builds the queries of the model, binds the grids to them and refreshes them (all six for
  // model 55, the three outgoing lists for model 65).
  void ApplyModel(ModeloDF model);

  // "ATUALIZAR" of each list.
  void btnAtualizarPEDClick();
  void btnAtualizarEntradasClick();
  void btnAtualizarXMLClick();
  void btnAtualizarXMLEntradaClick();
  void btnAtualizarNFEClick();
  void Btn_AtualizarNfeEntradasClick();
  // "Filtrar" on "Saídas" and on "Entradas" (both filter the orders list).
  void btnFitrarPedidoClick();
  // "Filtrar" on "NF-e's de Saídas".
  void btnFiltrarNotasClick();

  // Incremental search: the column of a clicked field, then each typed key.
  void ChooseSearchColumn(ListGrid* grid, const QString& field);
  void SearchKey(ListGrid* grid, int key, const QString& text);
  const QString& searchText() const { return searchText_; }
  // Esc during a search: the text is cleared and the searched list shows all its rows again.
  // False when no search was under way.
  bool ClearSearch();

private:
  QWidget* Page(const QString& name, ListGrid* grid, QWidget* filters, const QList<QPushButton*>& buttons,
                const std::function<void()>& refresh);
  QWidget* OrderFilters(DateFilterEdit*& from, DateFilterEdit*& to, QComboBox*& status, const QString& prefix);
  QWidget* NotesFilters();
  void Refresh(ListGrid* grid);
  void Guarded(const std::function<void()>& action);

  Operator& op_;
  std::function<QSqlDatabase()> connection_;
  ModeloDF model_ = moNFe;
  QString searchColumn_, searchTitle_, searchText_;
  ListGrid* searchGrid_ = nullptr;
};

} // namespace pravex::shell::lists
