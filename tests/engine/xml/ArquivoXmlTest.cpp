// XML files as other systems write them: each encoding read into the UTF-8 the engine works in.
#include "engine/xml/ArquivoXml.h"
#include "engine/core/EDFeException.h"
#include "engine/xml/NFeXmlReader.h"

#include "support/AmostraNFe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace pravex;

namespace {

// Turns an ASCII string into UTF-16 by pairing each byte with a zero byte, the zero first for
// big-endian. For example, 'A' becomes "\0A" in big-endian and "A\0" in little-endian. It is only
// meant for ASCII input.
std::string utf16(std::string_view ascii, bool bigEndian) {
  std::string r;
  for (char c : ascii) r += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  return r;
}

// Returns the conversion's error text, or "<nenhuma>" when it succeeds.
std::string mensagem(std::string_view bytes) {
  try {
    XmlEmUtf8(bytes);
  } catch (const EDFeException& e) {
    return e.what();
  }
  return "<nenhuma>";
}

} // namespace

// Converted input always gets a plain UTF-8 declaration, while input declared as UTF-8 keeps its
// declaration byte for byte. A UTF-8 BOM is removed and overrides any declared encoding. Input
// with no declaration stays as it is when it is valid UTF-8 and is read as ANSI otherwise; the
// same happens when the declaration has no encoding, which is then rewritten.
TEST(ArquivoXml, CadaCodificacaoViraUtf8ComADeclaracaoDoQueETexto) {
  const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  struct Caso {
    const char* nome;
    std::string bytes, texto;
  } casos[] = {
      {"ISO-8859-1 com aspas e travessão do Windows",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>A\xE7\xFA"
       "car \x96 \x93"
       "caf\xE9\x94</a>",
       utf8 + "<a>Açúcar – “café”</a>"},
      {"iso-8859-1 em minúsculas e aspas simples", "<?xml version='1.0' encoding='iso-8859-1'?><a>S\xC3O</a>",
       utf8 + "<a>SÃO</a>"},
      {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\x80 1</a>", utf8 + "<a>€ 1</a>"},
      {"ISO-8859-15 pelo sistema", "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><a>\xA4 1</a>",
       utf8 + "<a>€ 1</a>"},
      {"UTF-8 declarado fica como está", "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?><a>É</a>",
       "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?><a>É</a>"},
      {"UTF-8 com marca", "\xEF\xBB\xBF" + utf8 + "<a>É</a>", utf8 + "<a>É</a>"},
      {"marca UTF-8 vence a declaração", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>É</a>",
       utf8 + "<a>É</a>"},
      {"sem declaração, UTF-8", "<a>É</a>", "<a>É</a>"},
      {"sem declaração nem UTF-8: ANSI", "<a>\xC9</a>", "<a>É</a>"},
      {"declaração sem codificação, ANSI", "<?xml version=\"1.0\"?><a>\xC9</a>", utf8 + "<a>É</a>"},
      {"UTF-16LE com marca", "\xFF\xFE" + utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>E</a>", false),
       utf8 + "<a>E</a>"},
      {"UTF-16BE sem marca", utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>E</a>", true), utf8 + "<a>E</a>"},
  };
  for (const Caso& c : casos) EXPECT_EQ(XmlEmUtf8(c.bytes), c.texto) << c.nome;
}

TEST(ArquivoXml, CodificacaoDesconhecidaOuBytesForaDelaFalhamDizendoPorQue) {
  struct Caso {
    const char* nome;
    std::string bytes, mensagem;
  } casos[] = {
      {"desconhecida", "<?xml version=\"1.0\" encoding=\"X-NENHUMA\"?><a/>", "codificação \"X-NENHUMA\" desconhecida."},
      {"bytes fora dela", "<?xml version=\"1.0\" encoding=\"EUC-JP\"?><a>\xFF\xFF</a>",
       "o texto não está na codificação declarada (EUC-JP)."},
      {"UTF-16 truncado", std::string("\xFF\xFE<\0?\0x", 7), "texto UTF-16 truncado."},
  };
  for (const Caso& c : casos) EXPECT_EQ(mensagem(c.bytes), c.mensagem) << c.nome;
}

// The note a system wrote in ISO-8859-1 reads with its accents; before, the declaration was
// replaced and the bytes left, and the parser refused them.
TEST(ArquivoXml, NotaEmISO88591LidaDoArquivo) {
  // "EMPRESA DE TESTE LTDA" is exactly 21 characters, so the replacement covers the whole name
  // with ISO-8859-1 bytes.
  std::string nota = teste::AmostraNFe(1);
  nota.replace(nota.find("EMPRESA DE TESTE LTDA"), 21,
               "A\xC7\xDA"
               "CAR E CAF\xC9 \x96 LTDA");
  const auto arquivo = std::filesystem::temp_directory_path() / ("iso-" + std::to_string(::getpid()) + ".xml");
  // The file is written in binary mode so its bytes, including the CRLF after the declaration,
  // reach LerArquivoXml unchanged.
  std::ofstream(arquivo, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n" << nota;
  const std::string texto = LerArquivoXml(arquivo.string());
  std::filesystem::remove(arquivo);

  NFe n;
  NFeXmlReader(n).LerXml(texto);
  EXPECT_EQ(n.emit.xNome, "AÇÚCAR E CAFÉ – LTDA");
  // The file's ISO-8859-1 declaration is replaced by a UTF-8 one in the text returned.
  EXPECT_EQ(texto.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
}
