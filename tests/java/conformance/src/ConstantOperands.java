// Int arithmetic with a byte or short constant or a local as its second
// operand, as pixel packing and fixed point code write it: every operation
// that takes one, on the ends of the int range, with shift counts past 31 and
// below 0, round a loop so that the later rounds run as straight-line code
// already planned.
public class ConstantOperands {
    public static void main(String[] args) {
        int[] values = { Integer.MIN_VALUE, -1, 0, 7, 0x12345678, Integer.MAX_VALUE };
        for (int k = 0; k < values.length; k++) {
            int v = values[k];
            System.out.println(v + ": +100=" + (v + 100) + " -30000=" + (v - 30000) + " *1000=" + (v * 1000)
                + " *-7=" + (v * -7) + " &255=" + (v & 255) + " |64=" + (v | 64) + " ^-2=" + (v ^ -2)
                + " ^4096=" + (v ^ 4096));
            System.out.println(v + ": <<33=" + (v << 33) + " <<300=" + (v << 300) + " >>40=" + (v >> 40)
                + " >>-33=" + (v >> -33) + " >>>-33=" + (v >>> -33) + " >>>31=" + (v >>> 31) + " >>>16=" + (v >>> 16));
        }
        // The same operations with the second operand in a local above 3.
        int pad0 = 0, pad1 = 0, pad2 = 0, pad3 = 0;
        for (int k = 0; k < values.length; k++) {
            int v = values[k] + pad0 + pad1, w = values[values.length - 1 - k] + pad2 + pad3, n = k * 17 - 40;
            // v ^ 1 is computed on the stack, so that w and n are loaded just
            // before the operation.
            System.out.println(v + " " + w + ": +" + ((v ^ 1) + w) + " -" + ((v ^ 1) - w) + " *" + ((v ^ 1) * w)
                + " &" + ((v ^ 1) & w) + " |" + ((v ^ 1) | w) + " ^" + ((v ^ 1) ^ w) + " <<" + ((v ^ 1) << n)
                + " >>" + ((v ^ 1) >> n) + " >>>" + ((v ^ 1) >>> n));
        }
        // A packed colour taken apart and put back, channel by channel.
        int rgb = 0x80C0FF;
        int packed = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            int channel = ((rgb >> shift) & 0xFF) * 200 >> 8;
            packed |= channel << shift;
        }
        System.out.println("shaded " + Integer.toHexString(packed | 0xFF000000));
    }
}
