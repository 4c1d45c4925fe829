#include "tool/ZaToolRun.h"

int main(int argc, char** argv)
{
    return ZaRunTool(argc, argv);
}
