# Graphics library and its built-in fonts (sources added to ondara_platform).
