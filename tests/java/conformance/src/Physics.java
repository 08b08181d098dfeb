// A projectile and spring simulation stepped with doubles and floats, the
// way arcade games integrate motion; every state is printed in full, then
// rounded for a score line.
public class Physics {
    static final double G = 9.81;

    static class Body {
        double x, y, vx, vy;
        final double mass;

        Body(double x, double y, double vx, double vy, double mass) {
            this.x = x;
            this.y = y;
            this.vx = vx;
            this.vy = vy;
            this.mass = mass;
        }

        void step(double dt, double drag) {
            double speed = Math.sqrt(vx * vx + vy * vy);
            double ax = -drag * speed * vx / mass;
            double ay = -G - drag * speed * vy / mass;
            vx += ax * dt;
            vy += ay * dt;
            x += vx * dt;
            y += vy * dt;
            if (y < 0) {
                y = -y * 0.5;
                vy = -vy * 0.7;
            }
        }
    }

    public static void main(String[] args) {
        Body ball = new Body(0, 10, 12.5, 3.25, 0.45);
        for (int i = 1; i <= 40; i++) {
            ball.step(0.05, 0.02);
            if (i % 5 == 0) System.out.println(i + ": " + ball.x + " " + ball.y + " " + ball.vx + " " + ball.vy);
        }
        double k = 4.0, m = 1.5, pos = 1.0, vel = 0.0, energy0 = 0.5 * k * pos * pos;
        for (int i = 0; i < 1000; i++) {
            double acc = -k / m * pos;
            vel += acc * 0.01;
            pos += vel * 0.01;
        }
        double energy = 0.5 * m * vel * vel + 0.5 * k * pos * pos;
        System.out.println("spring " + pos + " " + vel + " " + energy + " drift " + (energy - energy0));
        float fx = 0f, fv = 3.5f;
        for (int i = 0; i < 100; i++) {
            fv -= 0.0981f;
            fx += fv * 0.1f;
        }
        System.out.println("float " + fx + " " + fv + " " + (double) fx + " " + (fx * fv));
        int fixedX = 0, fixedV = 3 << 8;
        for (int i = 0; i < 100; i++) {
            fixedV -= 25;
            fixedX += fixedV * 26 >> 8;
        }
        System.out.println("fixed " + (fixedX >> 8) + "." + (fixedX & 255) + " " + fixedV);
        double angle = 0;
        StringBuilder path = new StringBuilder();
        for (int i = 0; i < 8; i++) {
            angle += Math.PI / 4;
            long px = Math.round(100 * Math.cos(angle)), py = Math.round(100 * Math.sin(angle));
            path.append('(').append(px).append(',').append(py).append(')');
        }
        System.out.println(path);
        double dist = Math.sqrt(Math.pow(ball.x - 3, 2) + Math.pow(ball.y - 4, 2));
        System.out.println("score " + (int) (dist * 100) + " " + Math.round(dist * 1000) / 1000.0 + " " + Math.floor(dist) + " " + Math.ceil(-dist));
        double[] samples = { 1e-7, 123456.789e3, 0.1 + 0.7, 100.0 / 3, 2.0 / 3, 1e21, 1e-300 * 1e-10, Math.PI * 1e10, Math.E / 1e5, 4.35, 0.035 };
        StringBuilder sb = new StringBuilder();
        for (double d : samples) {
            sb.append(d).append(' ');
            if (Math.abs(d) < 1e7) sb.append((float) d);
            sb.append(" | ");
        }
        System.out.println(sb);
    }
}
