// Prints the core's frame listing: the Windows builds run this under Wine and
// compare it with the Linux build's.

#include "tests/win32/frame_listing.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>

int main()
{
    // Plain line ends, as the Linux build writes them.
    _setmode(_fileno(stdout), _O_BINARY);
    Velmora::Testing::WriteFrameListing(std::cout);
    std::cout.flush();
    return std::cout ? 0 : 1;
}
