// Reading of the scan file into the measured arrays and the copy file.
#pragma once

#include <string>

namespace tarn {

class TextIn;

// Reads the header lines and the accepted pairs (250 nm .. grid high) of the
// open scan file into MeasuredWavelengths/MeasuredIrradiances, writes them to
// <main path><measurement-copy name> and cuts RangeEnd to the scan.  A scan
// without a pair in range logs one line and ends the run (exit code 0).  From
// the first pair on, a line that holds one number ends the scan as the end of
// the file does when that wavelength lies outside the range (a trailer such
// as "9999" or "0"), and is else the run-time error naming the scan file and
// the line, as a number that cannot be read is; before the first pair, such a
// line is passed over.
void ReadScan(TextIn& scan, const std::string& scanPath);

}  // namespace tarn
