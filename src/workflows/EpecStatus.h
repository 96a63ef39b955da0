#pragma once
// How a note issued in EPEC is told apart in the ERP's columns: its return record keeps status code
// "0" (a stored XML still to be sent, so that "Xml Saídas" lists it and "ENVIAR XML" sends it), this
// text as its status and on the order, and the EPEC's protocol and registration moment.
namespace pravex::workflows {

inline constexpr char kEpecStatus[] = "NF-e \"EPEC\" - Envie o XML dentro de 168h";

} // namespace pravex::workflows
