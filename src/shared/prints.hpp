// Labelled prints, the continue/stop dialogue, prompts, dated titles and the
// run clock.
//
// A label is used up to and including its first ':'.  A label whose first
// character is '7' goes to the run log only (without the 7).  STG with a
// label beginning "stop" announces the end of the run.
#pragma once

#include <cstdint>
#include <string_view>

#include "shared/run_context.hpp"

namespace qor {

// Label parser: first unit (6, or 7 for a '7' label), first column (1 or 2)
// and the position of the first ':' (80 when there is none).
void GPRO(std::string_view label, int32_t& unit_first, int32_t& col_first, int32_t& len_label);

void GPI(run_context& ctx, std::string_view label, int32_t i1);
void GPI2(run_context& ctx, std::string_view label, int32_t i1, int32_t i2);
void GPI3(run_context& ctx, std::string_view label, int32_t i1, int32_t i2, int32_t i3);
void GPR(run_context& ctx, std::string_view label, double x1);
void GPR2(run_context& ctx, std::string_view label, double x1, double x2);
void GPIR(run_context& ctx, std::string_view label, int32_t i1, double x1);
void GPIR2(run_context& ctx, std::string_view label, int32_t i1, double x1, double x2);
void GPT(run_context& ctx, std::string_view label);

// The continue/stop dialogue.  Returns when the run goes on; throws
// planned_stop when it ends.
void STG(run_context& ctx, std::string_view label);

void STGPI(run_context& ctx, std::string_view label, int32_t i1);
void STGPI2(run_context& ctx, std::string_view label, int32_t i1, int32_t i2);
void STGPI3(run_context& ctx, std::string_view label, int32_t i1, int32_t i2, int32_t i3);
void STGPR(run_context& ctx, std::string_view label, double x1);
void STGPIR(run_context& ctx, std::string_view label, int32_t i1, double x1);
void STGPIR2(run_context& ctx, std::string_view label, int32_t i1, double x1, double x2);

// Prompts that show the value as the default and let the user replace it.
void GINPAR(run_context& ctx, std::string_view label, int32_t& ival);
void GINPARR(run_context& ctx, std::string_view label, double& xval);

// Dated title: label up to its first ':' and the local date and time.
void TEXT_DATE(run_context& ctx, std::string_view label, int32_t unit);
void PRINTDATE(run_context& ctx, int32_t unit);
// The date and time text " dd.mm.yyyy, hhh mmm sssec" without leading blank.
std::string date_text(run_context& ctx);

// Run clock: t := elapsed run time in seconds (keyboard waits excluded); a
// negative t on entry removes |t| seconds.  unit 6: progress line on run log
// and console, 7: run log only, 0: no line.
void TIMESEC(run_context& ctx, std::string_view label, double& t, int32_t unit);
void TIMES(run_context& ctx, double& t);
void TIMEINIT(run_context& ctx);
void TPAUSE(run_context& ctx, int32_t key);

// The planned end of the run after a stop answer: "stop execution, time
// used:" with the run time, then planned_stop.
[[noreturn]] void stop_run(run_context& ctx);

}  // namespace qor
