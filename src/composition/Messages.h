/*
 * Holds the operator-facing texts as exact byte strings, including their differing accents,
 * punctuation and embedded carriage returns. Each one is shown through SoftStop or Abort, or else
 * combined with other text by its caller.
 */
#pragma once
// The texts the composers show to the operator, byte for byte.
namespace pravex::composition::msg {

// kContribuinteFirst and kContribuinteSecond differ only in the final period. Identification steps
// show the first, and the return Recipient step shows the second.
inline constexpr char kContribuinteFirst[] =
    "ATENÇÃO! No cadastro do cliente o campo \"CONTRIBUINTE\" não foi informado. Favor corrija-o e tente novamente.";
inline constexpr char kContribuinteSecond[] =
    "ATENÇÃO! No cadastro do cliente o campo \"CONTRIBUINTE\" não foi informado. Favor corrija-o e tente novamente";
inline constexpr char kIssuerCep[] = "ATENÇÃO! O \"CEP\" da sua empresa está incorreto. Favor corrija-o e tente novamente.";
inline constexpr char kIssuerMunicipality[] =
    "ATENÇÃO! O \"Código do Municipio\" da sua empresa não foi definido. Favor corrija-o e tente novamente";
// The NFC-e's own spelling of the same message.
inline constexpr char kIssuerMunicipalityNFCe[] =
    "ATENÇÃO! O \"Código do Município\" da sua empresa não foi definido. Favor corrija-o e tente novamente";
inline constexpr char kIssuerCountry[] =
    "ATENÇÃO! O \"Código do Pais\" da sua empresa não foi definido. Favor corrija-o e tente novamente";
inline constexpr char kRecipientCep[] = "ATENÇÃO! O \"CEP\" do Cliente está incorreto. Favor corrija-o e tente novamente";
inline constexpr char kRecipientMunicipality[] =
    "ATENÇÃO! O \"Código do Município\" do seu cliente não foi definido. Favor corrija-o e tente novamente";
inline constexpr char kRecipientCountry[] =
    "ATENÇÃO! O \"Código do Pais\" do seu cliente não foi definido. Favor corrija-o e tente novamente";
// kAddressPlural and kAddressPluralTail open and close one sentence; each has a space at its inner
// end, so the text placed between them needs none. The singular pair below works the same way.
inline constexpr char kAddressPlural[] = "Os campos ";
inline constexpr char kAddressPluralTail[] =
    " não estão preenchidos, por favor verificar no cadastro do cliente antes de realizar a emissão.";
inline constexpr char kAddressSingular[] = "O campo ";
inline constexpr char kAddressSingularTail[] =
    " não está preenchido, por favor verificar no cadastro do cliente antes de realizar a emissão.";
// A carriage return and spaces split the message into two lines.
inline constexpr char kNoDownloader[] =
    "ATENÇÃO! O CNPJ da contabilidade está vazio. Favor informe-o corretamente caso exista.\r"
    "          Do contrário informe o CNPJ da SEFAZ: \"13937073000156\", e tente novamente.";
inline constexpr char kOrderValueZero[] =
    "ATENÇÃO: Pedido com valor menor ou igual a R$ 0,00! Favor corrigir e tentar novamente.";
inline constexpr char kFreightUnspecified[] =
    "ATENÇÃO! O tipo de frete não foi especificado. Favor, altere o pedido e tente novamente.";
inline constexpr char kReceiptShort[] =
    "ATENÇÃO! Houve um erro no \"Recebimento\", favor corrija e tente novamente.";

// Item lines: the product's code and description follow a carriage return.
inline constexpr char kNcmMissing[] = "ATENÇÃO! O \"NCM\" do produto abaixo não foi informado.";
inline constexpr char kNcmWrong[] =
    "ATENÇÃO! O \"NCM\" do produto abaixo está incorreto. Favor corrija-o e tente novamente.";
inline constexpr char kCsosnInvalid[] =
    "ATENÇÃO! O \"CSOSN\" do produto abaixo não é válido. Favor corrija-o e tente novamente.";
// Unlike the others, this text has no "ATENÇÃO!" prefix and ends with a space before the
// exclamation mark.
inline constexpr char kCstMissing[] =
    "O CST não está cadastrado em algum item no pedido. Por favor verificar e realizar a correção no cadastro !";

} // namespace pravex::composition::msg
