#pragma once
// The opt-in start-up measurement: TK_REPORT_FIRST_FRAME=1 prints when the first frame is painted.

namespace shell {

bool FirstFrameReportWanted();
// Milliseconds since the process was started by the kernel (10 ms steps), -1 if unknown.
long MillisecondsSinceProcessStart();
// Prints the report line: the milliseconds since the process started and the wall-clock time now,
// from which a caller that noted the exec finds the start-up time to the microsecond.
void PrintFirstFrameReport();

}  // namespace shell
