// sefaz-sim: a local stand-in for the NF-e web services of the tax authorities.
//   sefaz-sim --port N --cert SERVER.pem --key SERVER.key --client-ca CA.pem [--schemas DIR] [--state FILE]
//             [--scenario NAME ...]
//   sefaz-sim --write-table URL OUT.ini
// With --port 0 a free port is taken; the port is printed on the first line of stdout.
#include "Servicos.h"
#include "ServidorTls.h"
#include "TabelaSimulador.h"

#include "engine/webservices/NFeServicosResource.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

using namespace pravex::sim;

namespace {

int uso() {
  std::cerr << "uso: sefaz-sim --port N --cert SERVER.pem --key SERVER.key --client-ca CA.pem "
               "[--schemas DIR] [--state FILE] [--scenario NAME ...]\n"
               "     sefaz-sim --write-table URL OUT.ini\n";
  return 2;
}

// The Schemas folder beside the executable, as the program has it.
std::string schemasPadrao() {
  return (std::filesystem::canonical("/proc/self/exe").parent_path() / "Schemas").string();
}

} // namespace

int main(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  try {
    if (a.size() == 3 && a[0] == "--write-table") {
      std::ofstream out(a[2], std::ios::binary | std::ios::trunc);
      out << TabelaParaSimulador(pravex::webservices::NFeServicosResource(), a[1]);
      if (!out) throw std::runtime_error("não foi possível gravar " + a[2]);
      return 0;
    }
    int porta = -1;
    std::string cert, chave, ca, estado, schemas = schemasPadrao();
    Cenarios cenarios;
    for (std::size_t i = 0; i + 1 < a.size(); i += 2) {
      if (a[i] == "--port") porta = std::stoi(a[i + 1]);
      else if (a[i] == "--cert") cert = a[i + 1];
      else if (a[i] == "--key") chave = a[i + 1];
      else if (a[i] == "--client-ca") ca = a[i + 1];
      else if (a[i] == "--schemas") schemas = a[i + 1];
      else if (a[i] == "--state") estado = a[i + 1];
      else if (a[i] == "--scenario") cenarios.Adicionar(a[i + 1]);
      else return uso();
    }
    if (a.size() % 2 != 0 || porta < 0 || cert.empty() || chave.empty() || ca.empty()) return uso();
    std::signal(SIGPIPE, SIG_IGN);
    Despachante despachante(schemas, cenarios);
    despachante.Registrar(ServicoStatus());
    despachante.Registrar(ServicoCadastro());
    // Each authority keeps its own notes, in its own file beside the states' one.
    const auto arquivo = [&](const char* sufixo) { return estado.empty() ? estado : estado + sufixo; };
    Autorizacoes autorizacoes(estado), svcAN(arquivo(".svc-an")), svcRS(arquivo(".svc-rs")), an(arquivo(".an"));
    despachante.Registrar(ServicoAutorizacao(autorizacoes));
    despachante.Registrar(ServicoRetAutorizacao(autorizacoes));
    despachante.Registrar(ServicoConsultaProtocolo(autorizacoes, {&svcAN, &svcRS}));
    despachante.Registrar(ServicoEvento(autorizacoes, schemas));
    despachante.Registrar(ServicoInutilizacao(autorizacoes));
    // SVC: authorization, receipt, consultation, status and the cancellation only.
    const auto em = [](std::string lugar, Servico s) {
      s.lugar = std::move(lugar);
      return s;
    };
    for (auto [lugar, svc] : {std::pair<const char*, Autorizacoes*>{"SVC-AN", &svcAN}, {"SVC-RS", &svcRS}}) {
      despachante.Registrar(em(lugar, ServicoStatus()));
      despachante.Registrar(em(lugar, ServicoAutorizacao(*svc)));
      despachante.Registrar(em(lugar, ServicoRetAutorizacao(*svc)));
      despachante.Registrar(em(lugar, ServicoConsultaProtocolo(*svc)));
      despachante.Registrar(em(lugar, ServicoEvento(*svc, schemas)));
    }
    // The national environment: EPEC.
    despachante.Registrar(em("AN", ServicoEvento(an, schemas)));
    ServidorTls servidor(cert, chave, ca, despachante);
    std::cout << servidor.Escutar(porta) << std::endl;
    servidor.Servir();
  } catch (const std::exception& e) {
    std::cerr << "sefaz-sim: " << e.what() << "\n";
    return 1;
  }
}
