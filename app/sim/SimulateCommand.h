#pragma once

// `quillmarsh simulate ...`: the balance simulator. argv[0] is "simulate".
int simulateCommand(int argc, char** argv);
