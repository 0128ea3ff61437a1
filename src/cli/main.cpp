#include "cli/Commands.h"
#include "util/ObjectPool.h"

#include <iostream>

int main(int argc, char** argv) {
    // The process ends after the command: the model it computed need not be freed first.
    quillon::cli::LeaveModelsAtExit(true);
    // A large project fills hundreds of MB of heap: growing it in large advised steps spares
    // most of its page faults.
    quillon::ProgramHeap::GrowInLargeSteps();
    return quillon::cli::Run(argc, argv, std::cout, std::cerr);
}
