// Double arithmetic: a Mandelbrot set and a small orbit simulation with
// square roots.
public class Doubles {
    public static void main(String[] args) {
        int size = args.length > 0 ? Integer.parseInt(args[0]) : 600;
        long check = 0;
        for (int py = 0; py < size; py++) {
            for (int px = 0; px < size; px++) {
                double cr = px * 3.0 / size - 2.0;
                double ci = py * 2.0 / size - 1.0;
                double zr = 0, zi = 0;
                int n = 0;
                while (n < 100 && zr * zr + zi * zi < 4.0) {
                    double t = zr * zr - zi * zi + cr;
                    zi = 2 * zr * zi + ci;
                    zr = t;
                    n++;
                }
                check += n;
            }
        }
        double x = 1, y = 0, vx = 0, vy = 1;
        for (int i = 0; i < 4000000; i++) {
            double r = Math.sqrt(x * x + y * y);
            double a = -1.0 / (r * r * r);
            vx += x * a * 0.001;
            vy += y * a * 0.001;
            x += vx * 0.001;
            y += vy * 0.001;
        }
        check = check * 31 + (long) (x * 1e6) + (long) (y * 1e6);
        System.out.println("checksum " + check);
    }
}
