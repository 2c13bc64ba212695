#pragma once
// The opt-in start-up measurement: TK_REPORT_FIRST_FRAME=1 prints when the first frame is painted.

namespace shell {

bool FirstFrameReportWanted();
// Milliseconds since the process was started by the kernel (10 ms steps), -1 if unknown.
long MillisecondsSinceProcessStart();

}  // namespace shell
