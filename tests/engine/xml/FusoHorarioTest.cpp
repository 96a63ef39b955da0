// New date-times are the clock's instant on the clock of the offset they are written with, whatever
// the workstation's own zone; one without offset is a wall clock that is never shifted.
#include "engine/xml/TextoXml.h"

#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

using namespace pravex;

namespace {

// Writes the ISO text followed by the offset. The expected values show that nothing follows a
// date-time that has no offset.
std::string Escrita(const DateTime& d) { return d.isoDateTime() + d.offsetText(); }

// 02:35:43 UTC on 15 Dec 2026: 23:35:43 of the 14th in São Paulo.
constexpr DateTime kInstante{2026, 12, 15, 2, 35, 43, 0, 0};

TEST(FusoHorario, OInstanteNoRelogioDoFusoQueEleLeva) {
  struct Caso {
    const char* nome;
    ModoDeteccaoTZ modo;
    const char* manual;
    const char* uf;
    const char* zonaDaMaquina;
    DateTime instante;
    const char* esperado;
  };
  // In the first case 02:35:43 UTC on the 15th becomes 23:35:43 of the 14th at -03:00 for SP, and
  // AM and AC move two and three hours back. An instant already at -180 gives the same result. An
  // empty state is treated like DF, and SP takes -02:00 inside summer time and -03:00 from the
  // season's end. In system mode the machine's zone decides. A manual offset wins over the state,
  // while text that is not an offset leaves the UTC clock without a suffix.
  const Caso casos[] = {
      {"SP on a machine set to UTC", tzPorUF, "", "SP", "UTC", kInstante, "2026-12-14T23:35:43-03:00"},
      {"AM on a machine set to Brasília", tzPorUF, "", "AM", "America/Sao_Paulo",
       kInstante.atOffset(-180), "2026-12-14T22:35:43-04:00"},
      {"AC", tzPorUF, "", "AC", "UTC", kInstante, "2026-12-14T21:35:43-05:00"},
      {"empty state counts as DF", tzPorUF, "", "", "UTC", kInstante, "2026-12-14T23:35:43-03:00"},
      {"SP in the summer time of 2016", tzPorUF, "", "SP", "UTC", {2016, 1, 10, 12, 0, 0, 0, 0},
       "2016-01-10T10:00:00-02:00"},
      {"SP on the last day of the last season", tzPorUF, "", "SP", "UTC", {2019, 2, 17, 1, 30, 0, 0, 0},
       "2019-02-16T23:30:00-02:00"},
      {"SP the day the last season ended", tzPorUF, "", "SP", "UTC", {2019, 2, 17, 12, 0, 0, 0, 0},
       "2019-02-17T09:00:00-03:00"},
      {"machine's zone, Manaus", tzSistema, "", "SP", "America/Manaus", kInstante, "2026-12-14T22:35:43-04:00"},
      {"machine's zone, UTC", tzSistema, "", "SP", "UTC", kInstante.atOffset(-180), "2026-12-15T02:35:43+00:00"},
      {"manual offset", tzManual, "-03:00", "AM", "UTC", kInstante, "2026-12-14T23:35:43-03:00"},
      {"manual text that is no offset", tzManual, "BRT", "SP", "UTC", kInstante, "2026-12-15T02:35:43"},
      {"a wall clock without offset is not shifted", tzPorUF, "", "AM", "UTC", {2026, 12, 15, 2, 35, 43},
       "2026-12-15T02:35:43"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Each case sets the machine's zone before NoFuso runs, so the workstation's own zone varies
    // from case to case.
    const test::ScopedTimeZone zona(c.zonaDaMaquina);
    EXPECT_EQ(Escrita(NoFuso(c.modo, c.manual, c.uf, c.instante)), c.esperado);
  }
}

TEST(FusoHorario, ORelogioDaMaquinaDaUmInstante) {
  for (const char* zona : {"UTC", "America/Manaus", "America/Sao_Paulo"}) {
    SCOPED_TRACE(zona);
    const test::ScopedTimeZone z(zona);
    const DateTime agora = DateTime::nowLocal();
    ASSERT_TRUE(agora.hasOffset());
    // The same instant on the clock of São Paulo, wherever the machine is.
    const DateTime emSP = NoFusoDaUF("SP", agora);
    EXPECT_EQ(emSP.utcOffsetMinutes, -180);
    // Wall seconds minus the offset give UTC, so SP's wall time plus 180 minutes must equal that.
    // For example, 10:00 -04:00 is 14:00 UTC, and 11:00 in SP plus three hours is also 14:00.
    EXPECT_EQ(emSP.wallSeconds() + 180 * 60, agora.wallSeconds() - agora.utcOffsetMinutes * 60LL);
  }
}

TEST(FusoHorario, OFusoDeUmTextoDeDataHora) {
  struct Caso {
    const char* texto;
    int minutos;
  };
  // Z counts as zero, and fractional seconds or a time with no seconds still yield the offset. A
  // missing offset, a date alone, or a one-digit hour such as "-3:00" give kNoOffset.
  const Caso casos[] = {
      {"2025-01-10T10:20:30-03:00", -180}, {"2025-01-10T10:20:30+05:30", 330},
      {"2025-01-10T10:20:30Z", 0},         {"2025-01-10T10:20:30.123-02:00", -120},
      {"2025-01-10T10:20-04:00", -240},    {"2025-01-10T10:20:30", DateTime::kNoOffset},
      {"2025-01-10", DateTime::kNoOffset}, {"2025-01-10T10:20:30-3:00", DateTime::kNoOffset},
  };
  for (const Caso& c : casos) EXPECT_EQ(DateTime::offsetIn(c.texto), c.minutos) << c.texto;
}

} // namespace
