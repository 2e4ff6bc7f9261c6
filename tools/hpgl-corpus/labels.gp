set encoding iso_8859_1
set title "Größe in µm bei 20 °C"
set xlabel "Länge (µm)"
set ylabel "Temperatur (°C)"
plot [0:10] x**2 title "été à ñ"
