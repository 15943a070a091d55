# avr-gcc for an ATmega328P: the firmware build of the package's test.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR avr)
set(CMAKE_C_COMPILER avr-gcc)
set(CMAKE_C_FLAGS_INIT "-mmcu=atmega328p")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-mmcu=atmega328p")
