package zrv.vm;

import java.util.Date;

import javax.wireless.messaging.TextMessage;

// A text message that keeps what it is given.
final class SmsText implements TextMessage {
    private String address;
    private String text;

    public String getAddress() {
        return address;
    }

    public void setAddress(String address) {
        this.address = address;
    }

    public Date getTimestamp() {
        return null;
    }

    public String getPayloadText() {
        return text;
    }

    public void setPayloadText(String text) {
        this.text = text;
    }
}
