// The consultations' buttons: the engine-operations panel (the hidden page "Engine_Botões") and the
// visible buttons of the lists that trigger it; Ctrl+Alt+T, the diagnostic XML.
#include "shell/F_PravexNFe.h"

#include "shell/lists/DocumentLists.h"

#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace pravex::shell {

// Uses PageControl3's pgEngineBotoes page and Lists directly, so both must exist before this runs.
void F_PravexNFe::ConnectConsultations() {
  QWidget* panel = PageControl3->widget(pgEngineBotoes);
  auto* layout = new QVBoxLayout(panel);
  // panelButton runs only inside this function, so capturing layout and panel by reference holds.
  // Each click handler copies the member-function pointer and calls it on Consultas inside
  // Guarded.
  auto panelButton = [&](const char* name, const char* caption, void (workflows::Consultations::*handler)()) {
    auto* button = new QPushButton(QString::fromUtf8(caption), panel);
    button->setObjectName(QString::fromLatin1(name));
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, handler] { Guarded([&] { (Consultas.*handler)(); }); });
    return button;
  };
  panelButton("btnStatusServ", "Status Serviço", &workflows::Consultations::btnStatusServClick);
  QPushButton* btnConsultar =
      panelButton("btnConsultar", "Consultar carregando XML", &workflows::Consultations::btnConsultarClick);
  panelButton("btnConsCad", "Consulta Cadastro", &workflows::Consultations::btnConsCadClick);
  layout->addStretch(1);

  // The list's button clicks the panel button, so both run the same handler through the same
  // Guarded wrapper.
  connect(Lists->btnConsultarXML, &QPushButton::clicked, btnConsultar, &QPushButton::click);
  connect(Lists->btnConsultarXMLDev, &QPushButton::clicked, this,
          [this] { Guarded([&] { Consultas.ConsultarXmlDev(); }); });
  // Both cadastro buttons call btnConsultarCadClick, not the panel's btnConsCadClick.
  for (QPushButton* cadastro : {Lists->btnConsultarCadastro, Lists->btnConsultarCadastroEntradas})
    connect(cadastro, &QPushButton::clicked, this, [this] { Guarded([&] { Consultas.btnConsultarCadClick(); }); });

  auto* diagnostic = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T), this);
  // With WindowShortcut the key works only while this window is the active one.
  diagnostic->setContext(Qt::WindowShortcut);
  connect(diagnostic, &QShortcut::activated, this, [this] { Guarded([&] { Diagnostico.Run(); }); });
}

} // namespace pravex::shell
