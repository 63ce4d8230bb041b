#include "io/glasscatalogue.h"

namespace io {

int glassCatalogue(char letter, int defaultCatalogue)
{
    // Letters are compared exactly: lower case names no catalogue.
    switch (letter) {
        case '$':
            return 0;
        case 'O':
            return 1;
        case 'R':
            return 2;
        case 'S':
            return 3;
        case 'M':
            return 4;
        case 'G':
            return 7;
        case 'F':
            return 8;
        case 'J':
            return 9;
        case 'H':
            return 10;
        case ' ': {
            // The default is numbered differently; 8 names a catalogue no letter does.
            static constexpr int byDefault[] = {2, 7, 8, 9, 10, 1, 4, 3, 11};
            if (defaultCatalogue < 0 || defaultCatalogue > 8)
                return 0;
            return byDefault[defaultCatalogue];
        }
        default:
            return 0;
    }
}

} // namespace io
