#ifndef TREMVALE_PLATFORM_HOST_STANDARD_DESCRIPTORS_H_
#define TREMVALE_PLATFORM_HOST_STANDARD_DESCRIPTORS_H_

namespace tremvale {

// Opens /dev/null on each of standard input, output and error that the
// process was started without. A closed descriptor 0 would otherwise be
// taken by the next file opened (the project file), and the prompts would
// read that file's bytes as the user's answers; on /dev/null they meet the
// end of the input instead. Call first thing, before any file is opened.
void OpenClosedStandardDescriptors();

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_HOST_STANDARD_DESCRIPTORS_H_
