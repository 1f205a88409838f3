# Mouse driver, keyboard, speaker, clocks, console, exit and heap (sources added to ondara_platform).
