#include <iostream>

#include "tools/compiler/compiler.h"

int main() { return lorvex::run(".", std::cout); }
