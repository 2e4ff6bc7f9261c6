# Filled boxes, a legend and a grid: fills and text in one plot.
set title "Harvest per field"
set style fill solid 0.6 border -1
set boxwidth 0.6
set grid ytics
set yrange [0:10]
set xrange [0.3:5.7]
set xtics ("north" 1, "east" 2, "south" 3, "west" 4, "mill" 5)
$data << EOD
1 4.5 6.0
2 7.2 5.1
3 3.1 8.4
4 5.8 2.7
5 9.0 4.4
EOD
plot $data using ($1-0.15):2 with boxes title "2025", $data using ($1+0.15):3 with boxes fs pattern 4 title "2026"
