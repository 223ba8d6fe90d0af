// Zorvik, the resident spell checker.
#include "monitor/mainblock.h"

int main(int argc, char **argv)
{
    return zorvik::RunProgram(argc, argv);
}
