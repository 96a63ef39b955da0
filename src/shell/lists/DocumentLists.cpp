/*
 * Builds six list pages: orders, entries, outgoing XMLs, incoming XMLs, issued notes and issued
 * entries. Each page has a grid bound to a query dataset, a refresh button, its workflow buttons
 * and an optional filter row. Nine datasets exist: the three outgoing ones have a second set that
 * ApplyModel binds when the model is NFC-e. Filters and the type-ahead search replace a dataset's
 * query and then reopen it through the connection supplier. User actions run through Guarded, so a
 * thrown std::exception is shown as an operator error instead of escaping the slot.
 */
#include "shell/lists/DocumentLists.h"

#include "shell/lists/ListColumns.h"
#include "operator/Operator.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pravex::shell::lists {

using namespace erp::lists;

namespace {

// Created without a parent. Ownership passes to the page once Page adds the button to a layout.
QPushButton* Button(const QString& name, const QString& text) {
  auto* b = new QPushButton(text);
  b->setObjectName(name);
  return b;
}

// Picks the query family for the search: only the Issued kind uses the outgoing queries, and the
// IssuedEntries grid uses the entries ones.
bool IsOutgoingIssued(const ListGrid* grid) { return grid->kind() == ListKind::Issued; }

} // namespace

DocumentLists::DocumentLists(Operator& op, std::function<QSqlDatabase()> connection, QObject* parent)
    : QObject(parent),
      GRIDNotas(QStringLiteral("GRIDNotas"), ColumnsOf(ListKind::Orders)),
      GRIDXmls(QStringLiteral("GRIDXmls"), ColumnsOf(ListKind::Xmls)),
      GRIDNFe(QStringLiteral("GRIDNFe"), ColumnsOf(ListKind::Issued)),
      GRIDNotas02(QStringLiteral("GRIDNotas02"), ColumnsOf(ListKind::Orders)),
      GRIDXmls02(QStringLiteral("GRIDXmls02"), ColumnsOf(ListKind::Xmls)),
      GRIDNFe02(QStringLiteral("GRIDNFe02"), ColumnsOf(ListKind::Issued)),
      GridEntradas(QStringLiteral("GridEntradas"), ColumnsOf(ListKind::Entries)),
      GRIDXmlsEntradas(QStringLiteral("GRIDXmlsEntradas"), ColumnsOf(ListKind::XmlsEntries)),
      GRIDNFeEntradas(QStringLiteral("GRIDNFeEntradas"), ColumnsOf(ListKind::IssuedEntries)),
      op_(op), connection_(std::move(connection)) {
  // The grids start parentless and are adopted by their pages in Page below.
  DBGrid_Notas = new ListGrid(ListKind::Orders, QStringLiteral("DBGrid_Notas"));
  dbGrid_Entradas = new ListGrid(ListKind::Entries, QStringLiteral("dbGrid_Entradas"));
  DBGrid_XMLs = new ListGrid(ListKind::Xmls, QStringLiteral("DBGrid_XMLs"));
  DBGrid_XMLs_Entradas = new ListGrid(ListKind::XmlsEntries, QStringLiteral("DBGrid_XMLs_Entradas"));
  DBGrid_NFs = new ListGrid(ListKind::Issued, QStringLiteral("DBGrid_NFs"));
  DbGrid_NfeEntradas = new ListGrid(ListKind::IssuedEntries, QStringLiteral("DbGrid_NfeEntradas"));
  // The grids start on the NF-e datasets. The three "02" datasets stay unbound until ApplyModel
  // selects NFC-e.
  DBGrid_Notas->bind(&GRIDNotas);
  dbGrid_Entradas->bind(&GridEntradas);
  DBGrid_XMLs->bind(&GRIDXmls);
  DBGrid_XMLs_Entradas->bind(&GRIDXmlsEntradas);
  DBGrid_NFs->bind(&GRIDNFe);
  DbGrid_NfeEntradas->bind(&GRIDNFeEntradas);
  // All nine datasets report fetch failures through the operator, including those not currently
  // bound.
  for (ListDataset* d : {&GRIDNotas, &GRIDXmls, &GRIDNFe, &GRIDNotas02, &GRIDXmls02, &GRIDNFe02, &GridEntradas,
                         &GRIDXmlsEntradas, &GRIDNFeEntradas})
    connect(d, &ListDataset::fetchFailed, this, [this](const QString& message) { op_.ShowError(message); });

  lbpesquisa = new QLabel;
  lbpesquisa->setObjectName(QStringLiteral("lbpesquisa"));

  btnGerarEnviarNFe = Button(QStringLiteral("btnGerarEnviarNFe"), QStringLiteral("GERAR XML E ENVIAR"));
  btnGerarXML = Button(QStringLiteral("btnGerarXML"), QStringLiteral("GERAR XML"));
  btnEnviarXML = Button(QStringLiteral("btnEnviarXML"), QStringLiteral("ENVIAR XML"));
  btnCartaCorrecao = Button(QStringLiteral("btnCartaCorrecao"), QStringLiteral("CARTA DE CORREÇÃO"));
  btnConsultarCadastro = Button(QStringLiteral("btnConsultarCadastro"), QStringLiteral("CONSULTAR CADASTRO"));
  btnConsultarCadastroEntradas =
      Button(QStringLiteral("btnConsultarCadastroEntradas"), QStringLiteral("CONSULTAR CADASTRO"));
  Btn_ConsultarXmlPedido = Button(QStringLiteral("Btn_ConsultarXmlPedido"), QStringLiteral("CONSULTAR XML"));
  btnConsultarXML = Button(QStringLiteral("btnConsultarXML"), QStringLiteral("CONSULTAR XML"));
  btnConsultarXMLDev = Button(QStringLiteral("btnConsultarXMLDev"), QStringLiteral("CONSULTAR XML"));
  btn_Reimprimir = Button(QStringLiteral("btn_Reimprimir"), QStringLiteral("IMPRIMIR"));
  btnReenviarEmail = Button(QStringLiteral("btnReenviarEmail"), QStringLiteral("REENVIAR E-MAIL"));
  btnReenviarEmailEntradas =
      Button(QStringLiteral("btnReenviarEmailEntradas"), QStringLiteral("IMPRIMIR E REENVIAR E-MAIL"));
  // The entries' print-and-email button is created disabled.
  btnReenviarEmailEntradas->setEnabled(false);
  Button18 = Button(QStringLiteral("Button18"), QStringLiteral("IMPRIMIR"));
  btnImpXML = Button(QStringLiteral("btnImpXML"), QStringLiteral("IMPORTAR TXT/XML"));
  btnImpXmlEntradas = Button(QStringLiteral("btnImpXmlEntradas"), QStringLiteral("IMPORTAR TXT/XML"));
  btnCancXML = Button(QStringLiteral("btnCancXML"), QStringLiteral("CANCELAR COM XML"));
  btnCancCHAVE = Button(QStringLiteral("btnCancCHAVE"), QStringLiteral("CANCELAR PELA CHAVE"));
  btnCancXMLDev = Button(QStringLiteral("btnCancXMLDev"), QStringLiteral("CANCELAR COM XML"));
  btnCancCHAVEDev = Button(QStringLiteral("btnCancCHAVEDev"), QStringLiteral("CANCELAR PELA CHAVE"));
  btnCartaCorrecaoDev = Button(QStringLiteral("btnCartaCorrecaoDev"), QStringLiteral("CARTA DE CORREÇÃO"));
  Button14 = Button(QStringLiteral("Button14"), QStringLiteral("INUTILIZAR NUMERAÇÃO"));
  btnInutilizarNum = Button(QStringLiteral("btnInutilizarNum"), QStringLiteral("INUTILIZAR NUMERAÇÃO"));
  btnInutilizarNumDev = Button(QStringLiteral("btnInutilizarNumDev"), QStringLiteral("INUTILIZAR NUMERAÇÃO"));
  btnGerarEntrada = Button(QStringLiteral("btnGerarEntrada"), QStringLiteral("GERAR XML"));
  btnGerarEnviarEntrada = Button(QStringLiteral("btnGerarEnviarEntrada"), QStringLiteral("GERAR XML E ENVIAR"));
  btn_EnviarDev = Button(QStringLiteral("btn_EnviarDev"), QStringLiteral("ENVIAR XML"));
  btnEnviarPendentesEpec = Button(QStringLiteral("btnEnviarPendentesEpec"), QStringLiteral("ENVIAR PENDENTES EPEC"));

  auto* btnFitrarPedido = Button(QStringLiteral("btnFitrarPedido"), QStringLiteral("Filtrar"));
  auto* btnFitrarEntradas = Button(QStringLiteral("btnFitrarEntradas"), QStringLiteral("Filtrar"));
  auto* btnFiltrarNotas = Button(QStringLiteral("btnFiltrarNotas"), QStringLiteral("Filtrar"));
  // The filter box ends with a stretch, so inserting at count() - 1 places "Filtrar" right after
  // the status combo and before the stretch. The cast holds because OrderFilters and NotesFilters
  // build a QHBoxLayout.
  QWidget* orderFilters = OrderFilters(edtDataInicialPedido, edtDataFinalPedido, cmbStatusPedido, QStringLiteral("Pedido"));
  static_cast<QHBoxLayout*>(orderFilters->layout())->insertWidget(orderFilters->layout()->count() - 1, btnFitrarPedido);
  QWidget* entryFilters =
      OrderFilters(edtDataInicialEntradas, edtDataFinalEntradas, cmbStatusEntradas, QStringLiteral("Entradas"));
  static_cast<QHBoxLayout*>(entryFilters->layout())->insertWidget(entryFilters->layout()->count() - 1, btnFitrarEntradas);
  QWidget* notesFilters = NotesFilters();
  static_cast<QHBoxLayout*>(notesFilters->layout())->insertWidget(notesFilters->layout()->count() - 1, btnFiltrarNotas);

  PEDIDOS = Page(QStringLiteral("PEDIDOS"), DBGrid_Notas, orderFilters,
                 {btnGerarEnviarNFe, btnGerarXML, Btn_ConsultarXmlPedido, btnConsultarCadastro, btnImpXML, Button14},
                 [this] { btnAtualizarPEDClick(); });
  Outras_Entradas = Page(QStringLiteral("Outras_Entradas"), dbGrid_Entradas, entryFilters,
                         {btnGerarEnviarEntrada, btnGerarEntrada, btnConsultarCadastroEntradas, btnImpXmlEntradas},
                         [this] { btnAtualizarEntradasClick(); });
  XML = Page(QStringLiteral("XML"), DBGrid_XMLs, nullptr,
             {btnEnviarXML, Button18, btnInutilizarNum, btnEnviarPendentesEpec}, [this] { btnAtualizarXMLClick(); });
  // Page names its refresh button "btnAtualizar" plus the page name, so this finds the XML page's
  // button. Focus in the main window gives keyboard focus to it.
  btnAtualizarXML = XML->findChild<QPushButton*>(QStringLiteral("btnAtualizarXML"));
  Xml_Entradas = Page(QStringLiteral("Xml_Entradas"), DBGrid_XMLs_Entradas, nullptr, {btn_EnviarDev, btnInutilizarNumDev},
                      [this] { btnAtualizarXMLEntradaClick(); });
  NFs = Page(QStringLiteral("NFs"), DBGrid_NFs, notesFilters,
             {btnConsultarXML, btn_Reimprimir, btnReenviarEmail, btnCancXML, btnCancCHAVE, btnCartaCorrecao},
             [this] { btnAtualizarNFEClick(); });
  Nfs_Entradas =
      Page(QStringLiteral("Nfs_Entradas"), DbGrid_NfeEntradas, nullptr,
           {btnConsultarXMLDev, btnReenviarEmailEntradas, btnCancXMLDev, btnCancCHAVEDev, btnCartaCorrecaoDev},
           [this] { Btn_AtualizarNfeEntradasClick(); });

  connect(btnFitrarPedido, &QPushButton::clicked, this, [this] { Guarded([this] { btnFitrarPedidoClick(); }); });
  connect(btnFitrarEntradas, &QPushButton::clicked, this, [this] { Guarded([this] { btnFitrarPedidoClick(); }); });
  connect(btnFiltrarNotas, &QPushButton::clicked, this, [this] { Guarded([this] { btnFiltrarNotasClick(); }); });
  // Only the two issued-note grids get column choice by click and type-ahead search.
  for (ListGrid* grid : {DBGrid_NFs, DbGrid_NfeEntradas}) {
    connect(grid, &ListGrid::cellClicked, this, [this, grid](const QString& field) { ChooseSearchColumn(grid, field); });
    connect(grid, &ListGrid::searchKey, this, [this, grid](QKeyEvent* e) {
      // The key event is captured by reference. This holds because Guarded runs the action before
      // the slot returns.
      Guarded([&] { SearchKey(grid, e->key(), e->text()); });
    });
  }
}

// Only std::exception and its subclasses are caught and shown; anything else propagates out of the
// slot.
void DocumentLists::Guarded(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    op_.ShowError(QString::fromStdString(e.what()));
  }
}

// Writes the new widgets into the caller's pointer members through the references. The suffix
// names them: "Pedido" gives edtDataInicialPedido and cmbStatusPedido. Any other suffix names the
// combo cmbStatusEntradas.
QWidget* DocumentLists::OrderFilters(DateFilterEdit*& from, DateFilterEdit*& to, QComboBox*& status,
                                     const QString& suffix) {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  from = new DateFilterEdit(QStringLiteral("edtDataInicial") + suffix);
  to = new DateFilterEdit(QStringLiteral("edtDataFinal") + suffix);
  status = new QComboBox;
  status->setObjectName(suffix == QLatin1String("Pedido") ? QStringLiteral("cmbStatusPedido")
                                                          : QStringLiteral("cmbStatusEntradas"));
  // The filter passes the combo's current text to OrderStatusFromText, so renaming these items
  // changes what that function receives.
  status->addItems({QStringLiteral("Todos os pedidos"), QStringLiteral("Pedidos Livres"),
                    QStringLiteral("Pedidos rejeitados")});
  row->addWidget(new QLabel(QStringLiteral("Filtrar por : ")));
  row->addWidget(new QLabel(QStringLiteral("Data Inicial:")));
  row->addWidget(from);
  row->addWidget(new QLabel(QStringLiteral("Final:")));
  row->addWidget(to);
  row->addWidget(new QLabel(QStringLiteral("Status da Nota: ")));
  row->addWidget(status);
  row->addStretch(1);
  return box;
}

QWidget* DocumentLists::NotesFilters() {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  edtDataInicialNotas = new DateFilterEdit(QStringLiteral("edtDataInicialNotas"));
  edtDataFinalNotas = new DateFilterEdit(QStringLiteral("edtDataFinalNotas"));
  cmbStatusNotas = new QComboBox;
  cmbStatusNotas->setObjectName(QStringLiteral("cmbStatusNotas"));
  cmbStatusNotas->addItems(
      {QStringLiteral("Todas as Notas"), QStringLiteral("Notas Autorizadas"), QStringLiteral("Notas Canceladas")});
  row->addWidget(new QLabel(QStringLiteral("Filtrar por : ")));
  row->addWidget(new QLabel(QStringLiteral("Data Inicial:")));
  row->addWidget(edtDataInicialNotas);
  row->addWidget(new QLabel(QStringLiteral("Final:")));
  row->addWidget(edtDataFinalNotas);
  row->addWidget(new QLabel(QStringLiteral("Status da Nota: ")));
  row->addWidget(cmbStatusNotas);
  row->addStretch(1);
  return box;
}

// Lays out three rows: ATUALIZAR plus the page's buttons, then the filters if any, then the grid,
// which takes all spare height.
QWidget* DocumentLists::Page(const QString& name, ListGrid* grid, QWidget* filters, const QList<QPushButton*>& buttons,
                             const std::function<void()>& refresh) {
  auto* page = new QWidget;
  page->setObjectName(name);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* top = new QHBoxLayout;
  auto* atualizar = Button(QStringLiteral("btnAtualizar") + name, QStringLiteral("ATUALIZAR"));
  // The refresh function is copied into the lambda, because the parameter refers to a temporary at
  // each call site.
  connect(atualizar, &QPushButton::clicked, this, [this, refresh] { Guarded(refresh); });
  top->addWidget(atualizar);
  for (QPushButton* b : buttons) top->addWidget(b);
  top->addStretch(1);
  layout->addLayout(top);
  // The filters have a row of their own, so neither they nor the buttons are cut at 1366 pixels.
  if (filters) layout->addWidget(filters);
  layout->addWidget(grid, 1);
  return page;
}

// Looks the button up by the name Page gave it. Returns null for a page not built by Page.
QPushButton* DocumentLists::AtualizarOf(QWidget* page) const {
  return page->findChild<QPushButton*>(QStringLiteral("btnAtualizar") + page->objectName());
}

// Each refresh asks the supplier for a connection and reopens the bound dataset with its current
// query. The grid must have a dataset bound.
void DocumentLists::Refresh(ListGrid* grid) { grid->dataset()->Reopen(connection_()); }

// Clears the search state first, because the queries it was built on are replaced. For NF-e, all
// six base datasets get fresh queries and rebinding. For NFC-e, only the three outgoing grids
// switch to the "02" datasets; the entries grids keep their binding and are not refreshed.
void DocumentLists::ApplyModel(ModeloDF model) {
  model_ = model;
  searchColumn_.clear();
  searchText_.clear();
  lbpesquisa->clear();
  const bool nfce = model == moNFCe;
  if (!nfce) {
    GRIDNotas.setQuery(OrdersBase(moNFe));
    GRIDXmls.setQuery(XmlsBase(moNFe));
    GRIDNFe.setQuery(IssuedBase(moNFe));
    GridEntradas.setQuery(EntriesBase());
    GRIDXmlsEntradas.setQuery(XmlsEntriesBase());
    GRIDNFeEntradas.setQuery(IssuedEntriesBase());
    DBGrid_Notas->bind(&GRIDNotas);
    DBGrid_XMLs->bind(&GRIDXmls);
    DBGrid_NFs->bind(&GRIDNFe);
    dbGrid_Entradas->bind(&GridEntradas);
    DBGrid_XMLs_Entradas->bind(&GRIDXmlsEntradas);
    DbGrid_NfeEntradas->bind(&GRIDNFeEntradas);
  } else {
    GRIDNotas02.setQuery(OrdersBase(moNFCe));
    GRIDXmls02.setQuery(XmlsBase(moNFCe));
    GRIDNFe02.setQuery(IssuedBase(moNFCe));
    DBGrid_Notas->bind(&GRIDNotas02);
    DBGrid_XMLs->bind(&GRIDXmls02);
    DBGrid_NFs->bind(&GRIDNFe02);
  }
  // Only the outgoing grids carry the NFC-e flag.
  for (ListGrid* g : {DBGrid_Notas, DBGrid_XMLs, DBGrid_NFs}) g->setNFCe(nfce);
  Refresh(DBGrid_Notas);
  Refresh(DBGrid_XMLs);
  Refresh(DBGrid_NFs);
  if (!nfce) {
    Refresh(dbGrid_Entradas);
    Refresh(DBGrid_XMLs_Entradas);
    Refresh(DbGrid_NfeEntradas);
  }
}

// Reopens with the query in place, so a just-applied filter shows now. It then gives GRIDNotas the
// after-refresh query, which takes effect only at the next reopen.
void DocumentLists::btnAtualizarPEDClick() {
  Refresh(DBGrid_Notas);
  GRIDNotas.setQuery(OrdersAfterRefresh());
}

void DocumentLists::btnAtualizarEntradasClick() { Refresh(dbGrid_Entradas); }
void DocumentLists::btnAtualizarXMLClick() { Refresh(DBGrid_XMLs); }
void DocumentLists::btnAtualizarXMLEntradaClick() { Refresh(DBGrid_XMLs_Entradas); }
void DocumentLists::btnAtualizarNFEClick() { Refresh(DBGrid_NFs); }
void DocumentLists::Btn_AtualizarNfeEntradasClick() { Refresh(DbGrid_NfeEntradas); }

// An empty or invalid date edit passes nullopt, leaving that end of the range open. GRIDNotas is
// rebound and the NFC-e flag cleared whatever the current model. The refresh then shows the
// filtered rows and queues the after-refresh query.
void DocumentLists::btnFitrarPedidoClick() {
  const ListQuery query = OrdersFiltered(edtDataInicialPedido->date(), edtDataFinalPedido->date(),
                                         OrderStatusFromText(cmbStatusPedido->currentText()));
  GRIDNotas.setQuery(query);
  DBGrid_Notas->bind(&GRIDNotas);
  DBGrid_Notas->setNFCe(false);
  btnAtualizarPEDClick();
}

// moNFe selects GRIDNFe; any other model selects the "02" dataset.
void DocumentLists::btnFiltrarNotasClick() {
  ListDataset& issued = model_ == moNFe ? GRIDNFe : GRIDNFe02;
  issued.setQuery(IssuedFiltered(model_, edtDataInicialNotas->date(), edtDataFinalNotas->date(),
                                 IssuedStatusFromText(cmbStatusNotas->currentText())));
  DBGrid_NFs->bind(&issued);
  Refresh(DBGrid_NFs);
}

// Maps the clicked field to the search column of the grid's family. The label's title is the
// column's title, or the raw field name when the dataset has no such column. Typed text restarts
// empty.
void DocumentLists::ChooseSearchColumn(ListGrid* grid, const QString& field) {
  searchColumn_ = IsOutgoingIssued(grid) ? IssuedSearchColumn(field) : IssuedEntriesSearchColumn(field);
  const int column = grid->dataset()->columnOf(field);
  searchTitle_ = column >= 0 ? grid->dataset()->columns()[static_cast<std::size_t>(column)].title : field;
  searchText_.clear();
  lbpesquisa->clear();
}

// Backspace drops the last character (a no-op on empty). Other keys count only when their first
// character is printable, and lists::SearchKey converts them before appending. Each accepted key
// replaces the query and reopens the dataset, so typing "12" runs two queries. Erasing to empty
// still runs a search with empty text.
void DocumentLists::SearchKey(ListGrid* grid, int key, const QString& text) {
  if (key == Qt::Key_Backspace) {
    searchText_.chop(1);
  } else {
    if (text.isEmpty() || !text.at(0).isPrint()) return;
    searchText_ += lists::SearchKey(text);
  }
  // With no column chosen yet, the current column (or column 0 when none is current) is used. The
  // typed text is saved around ChooseSearchColumn because that call clears it.
  if (searchColumn_.isEmpty()) {
    const QModelIndex current = grid->currentIndex();
    const QString field = grid->dataset()->columns()[static_cast<std::size_t>(current.isValid() ? current.column() : 0)].field;
    const QString keep = searchText_;
    ChooseSearchColumn(grid, field);
    searchText_ = keep;
  }
  // Remembers the searched grid so ClearSearch knows which dataset to restore.
  searchGrid_ = grid;
  lbpesquisa->setText(searchText_.isEmpty() ? QString()
                                            : QStringLiteral("PESQUISA:  ") + searchTitle_ + QStringLiteral("  =  ") +
                                                  searchText_);
  ListDataset* dataset = grid->dataset();
  dataset->setQuery(IsOutgoingIssued(grid) ? IssuedSearch(model_, searchColumn_, searchText_)
                                           : IssuedEntriesSearch(searchColumn_, searchText_));
  Refresh(grid);
}

// Returns false when nothing is typed or no grid was searched. Otherwise it restores the family's
// base query and reopens the grid. It returns true even if that refresh throws, because Guarded
// shows the error.
bool DocumentLists::ClearSearch() {
  if (searchText_.isEmpty() || !searchGrid_) return false;
  searchText_.clear();
  lbpesquisa->clear();
  searchGrid_->dataset()->setQuery(IsOutgoingIssued(searchGrid_) ? IssuedBase(model_) : IssuedEntriesBase());
  Guarded([this] { Refresh(searchGrid_); });
  return true;
}

} // namespace pravex::shell::lists
